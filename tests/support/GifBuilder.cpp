/*
 * Each method appends its block to bytes_ and returns the builder, so the order of the chained
 * calls is the order of the blocks in the file. Neither that order nor the values are checked,
 * which lets a test build broken files too. 16-bit values go low byte first, as GIF stores them.
 * The finished bytes are read through bytes() or written out by write().
 */
#include "tests/support/GifBuilder.h"

#include <algorithm>

namespace quorlan::testing {

// Entry 1 is (1, 129, 254). Within 0 to 255 the three bytes of an entry always differ, so swapped
// channels show up in a comparison.
uint8_t TableRed(int entry) { return static_cast<uint8_t>(entry); }
uint8_t TableGreen(int entry) { return static_cast<uint8_t>(entry ^ 0x80); }
uint8_t TableBlue(int entry) { return static_cast<uint8_t>(255 - entry); }

Bytes ExpectedEntries(int entries) {
    Bytes expected;
    for (int i = 0; i < entries; ++i) expected.insert(expected.end(), {TableRed(i), TableGreen(i), TableBlue(i), 0});
    return expected;
}

uint8_t WithTable(int entries) {
    // The field f stands for 2 << f entries: 16 gives 3 and the byte 0x83, 256 gives 7 and 0x87.
    int sizeField = 0;
    while ((2 << sizeField) < entries) ++sizeField;
    return static_cast<uint8_t>(0x80 | sizeField);
}

GifBuilder& GifBuilder::header(const std::string& signature) {
    bytes_.insert(bytes_.end(), signature.begin(), signature.end());
    return *this;
}

// Unlike descriptor, this writes no table when packed announces one; table() has to follow.
GifBuilder& GifBuilder::screen(uint16_t width, uint16_t height, uint8_t packed) {
    bytes_.insert(bytes_.end(), {static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                                 static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), packed, 0, 0});
    return *this;
}

GifBuilder& GifBuilder::table(int entries) {
    for (int i = 0; i < entries; ++i) bytes_.insert(bytes_.end(), {TableRed(i), TableGreen(i), TableBlue(i)});
    return *this;
}

GifBuilder& GifBuilder::graphicControl(uint16_t delay, uint8_t transparentIndex, uint8_t packed) {
    bytes_.insert(bytes_.end(), {0x21, 0xF9, 0x04, packed, static_cast<uint8_t>(delay),
                                 static_cast<uint8_t>(delay >> 8), transparentIndex, 0x00});
    return *this;
}

GifBuilder& GifBuilder::loop(uint16_t count, const std::string& identifier) {
    // 0x0B announces 11 identifier bytes, so identifier must have that length for the sub-blocks
    // after it to line up.
    bytes_.insert(bytes_.end(), {0x21, 0xFF, 0x0B});
    bytes_.insert(bytes_.end(), identifier.begin(), identifier.end());
    bytes_.insert(bytes_.end(), {0x03, 0x01, static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8), 0x00});
    return *this;
}

GifBuilder& GifBuilder::extension(uint8_t label, const std::string& data) {
    bytes_.insert(bytes_.end(), {0x21, label});
    return subBlocks(Bytes(data.begin(), data.end()));
}

GifBuilder& GifBuilder::subBlocks(const Bytes& data) {
    // 300 bytes become blocks of 255 and 45. Empty data leaves just the terminator, and exactly
    // 255 bytes add no empty block, which would end the data early.
    for (size_t start = 0; start < data.size(); start += 255) {
        const size_t size = std::min<size_t>(255, data.size() - start);
        bytes_.push_back(static_cast<uint8_t>(size));
        bytes_.insert(bytes_.end(), data.begin() + static_cast<std::ptrdiff_t>(start),
                      data.begin() + static_cast<std::ptrdiff_t>(start + size));
    }
    bytes_.push_back(0x00);
    return *this;
}

GifBuilder& GifBuilder::descriptor(uint16_t left, uint16_t top, uint16_t width, uint16_t height, uint8_t packed) {
    bytes_.push_back(0x2C);
    for (uint16_t value : {left, top, width, height})
        bytes_.insert(bytes_.end(), {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)});
    bytes_.push_back(packed);
    if (packed & 0x80) table(2 << (packed & 7));
    return *this;
}

// Codes 4, 0 and 5 fill bytes from the low bits: 4 + (0 << 3) + (5 << 6) = 0x144, stored as 0x44,
// 0x01. The descriptor's size has no effect on this.
GifBuilder& GifBuilder::imageData() {
    // Clear, index 0, end at 3 bits each: one pixel of index 0.
    bytes_.insert(bytes_.end(), {0x02, 0x02, 0x44, 0x01, 0x00});
    return *this;
}

GifBuilder& GifBuilder::imageData(uint8_t minimumCodeSize, const Bytes& codes) {
    bytes_.push_back(minimumCodeSize);
    return subBlocks(codes);
}

GifBuilder& GifBuilder::image(uint16_t left, uint16_t top, uint16_t width, uint16_t height, uint8_t packed) {
    return descriptor(left, top, width, height, packed).imageData();
}

GifBuilder& GifBuilder::trailer() {
    bytes_.push_back(0x3B);
    return *this;
}

GifBuilder& GifBuilder::raw(const Bytes& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
}

std::string GifBuilder::write(const std::string& name) const { return WriteTemp(name, bytes_); }

// dropped may not exceed the size, or the unsigned subtraction would wrap.
Bytes Cut(Bytes bytes, size_t dropped) {
    bytes.resize(bytes.size() - dropped);
    return bytes;
}

}  // namespace quorlan::testing
