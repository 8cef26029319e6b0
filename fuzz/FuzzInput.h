// Takes values from the front of a fuzzer's input. Once the input runs out
// every value reads as 0, so any input, the empty one too, gives a full set
// of choices.
#ifndef QUORLAN_FUZZ_FUZZINPUT_H
#define QUORLAN_FUZZ_FUZZINPUT_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorlan::fuzz {

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t Byte() { return used_ < size_ ? data_[used_++] : 0; }

    uint16_t Word() {
        const uint16_t low = Byte();
        return static_cast<uint16_t>(low | Byte() << 8);
    }

    // A value from 0 to limit, limit included.
    int32_t UpTo(int32_t limit) { return limit <= 0 ? 0 : static_cast<int32_t>(Word() % (limit + 1)); }

    bool Flag() { return (Byte() & 1) != 0; }

    // count bytes, repeating what the input holds when it has fewer left.
    std::vector<uint8_t> Bytes(size_t count) {
        std::vector<uint8_t> bytes(count, 0);
        const size_t left = size_ - used_;
        for (size_t i = 0; i < count && left > 0; ++i) bytes[i] = data_[used_ + i % left];
        used_ += count < left ? count : left;
        return bytes;
    }

    size_t Remaining() const { return size_ - used_; }
    const uint8_t* Rest() const { return data_ + used_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t used_ = 0;
};

}  // namespace quorlan::fuzz

#endif
