// The LZW decoder alone, on fuzzed image data: the minimum code size byte,
// the codes, the sub-block framing around them and the sizes of the requests
// the pixels are taken in.
//
// Input: four control bytes, then the minimum code size byte and the code
// bytes. Control byte 0 chooses the framing: 0 for sub-blocks of 255 bytes,
// 1 to 127 for sub-blocks of that size, 128 to 254 for sizes that vary, 255
// for data that carries its own framing. Byte 1, when odd, leaves out the
// block terminator, so the file ends inside the data. Bytes 2 and 3 start
// the sizes of the requests.
//
// Each request writes into the last bytes of a heap buffer, so the address
// checker sees any byte written beyond the request. Two decoders run side by side,
// their buffers filled beforehand with 0x00 and 0xFF, which shows which bytes
// a request wrote: they must be the first ones. The pixels and the end codes
// that cut requests short must come out the same, up to where both runs got,
// whether the pixels are asked for in the fuzzed sizes or in requests longer
// than any string.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "fuzz/Require.h"
#include "gifread/LzwDecoder.h"
#include "platform/FileGuard.h"
#include "tests/doubles/FileFaults.h"
#include "tests/gifread/LzwRequest.h"
#include "tests/support/ScratchFile.h"

namespace quorlan::fuzz {
namespace {

constexpr size_t kMostPixels = size_t{1} << 14;
constexpr int32_t kLongestRequest = 6000;  // longer than any string
constexpr size_t kMostRequests = size_t{1} << 17;
constexpr int32_t kEndMark = 256;   // a request cut short by an end code
constexpr int32_t kFailMark = 257;  // a request that failed

uint32_t Next(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// The image data as the file holds it: the minimum code size byte, the
// codes in sub-blocks, the block terminator, and a trailer byte after it.
std::vector<uint8_t> Framed(FuzzInput& input, uint8_t framing, bool terminated) {
    std::vector<uint8_t> file;
    file.push_back(input.Byte());
    if (framing == 255) {
        file.insert(file.end(), input.Rest(), input.Rest() + input.Remaining());
        return file;
    }
    uint32_t state = framing | 0x100;
    while (input.Remaining() > 0) {
        size_t size = framing == 0 ? 255 : framing < 128 ? framing : 1 + Next(state) % 255;
        if (size > input.Remaining()) size = input.Remaining();
        file.push_back(static_cast<uint8_t>(size));
        const std::vector<uint8_t> block = input.Bytes(size);
        file.insert(file.end(), block.begin(), block.end());
    }
    if (terminated) file.insert(file.end(), {0x00, 0x3B});
    return file;
}

// A decoder on its own handle of the file, started.
struct StartedDecoder {
    FileGuard file;
    std::unique_ptr<LzwDecoder> decoder;
    int32_t started = 0;

    explicit StartedDecoder(const std::string& path)
        : file(_lopen(path.c_str(), kOpenForReading)), decoder(new (std::nothrow) LzwDecoder()) {
        Require(file.isOpen() && decoder != nullptr, "the decoder and its file");
        decoder->file = file.get();
        started = StartDecoding(*decoder).ok() ? 1 : 0;
    }
};

// What a run of requests delivered: pixels, and the marks of requests cut
// short or failed. Whether it stopped at a failure or at the limits.
struct Delivery {
    std::vector<int32_t> events;
    bool failed = false;
};

// Decodes with request sizes from sizes() until a request fails or the
// limits are reached.
template <typename Sizes>
Delivery Decode(const std::string& path, Sizes sizes) {
    Delivery delivery;
    StartedDecoder zeros(path);
    StartedDecoder ones(path);
    Require(zeros.started == ones.started, "StartDecoding answers alike on the same file");
    if (zeros.started == 0) {
        delivery.failed = true;
        return delivery;
    }
    // Requests go to the end of these; their start holds what a request
    // leaves unwritten: 0x00 in one, 0xFF in the other.
    const std::unique_ptr<uint8_t[]> zerosBuffer(new uint8_t[2 * kLongestRequest]);
    const std::unique_ptr<uint8_t[]> onesBuffer(new uint8_t[2 * kLongestRequest]);
    std::memset(zerosBuffer.get(), 0x00, kLongestRequest);
    std::memset(onesBuffer.get(), 0xFF, kLongestRequest);
    size_t pixels = 0;
    for (size_t requests = 0; requests < kMostRequests && pixels < kMostPixels; ++requests) {
        const int32_t count = sizes();
        uint8_t* intoZeros = zerosBuffer.get() + 2 * kLongestRequest - count;
        uint8_t* intoOnes = onesBuffer.get() + 2 * kLongestRequest - count;
        std::memset(intoZeros, 0x00, count);
        std::memset(intoOnes, 0xFF, count);
        const int32_t result = quorlan::testing::DecodeRequest(intoZeros, count, *zeros.decoder);
        Require(quorlan::testing::DecodeRequest(intoOnes, count, *ones.decoder) == result,
                "two decoders answer alike");
        Require(result == 0 || result == 1, "a request answers 1 or 0");
        // The buffers agree where the decoders wrote; most requests are whole.
        int32_t written = count;
        if (std::memcmp(intoZeros, intoOnes, count) != 0)
            for (written = 0; intoZeros[written] == intoOnes[written];) ++written;
        const size_t rest = static_cast<size_t>(count - written);
        Require(std::memcmp(intoZeros + written, zerosBuffer.get(), rest) == 0 &&
                    std::memcmp(intoOnes + written, onesBuffer.get(), rest) == 0,
                "a request writes its first bytes only");
        delivery.events.insert(delivery.events.end(), intoZeros, intoZeros + written);
        pixels += written;
        if (result == 0) {
            delivery.events.push_back(kFailMark);
            delivery.failed = true;
            return delivery;
        }
        if (written < count) delivery.events.push_back(kEndMark);
    }
    return delivery;
}

}  // namespace
}  // namespace quorlan::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quorlan::fuzz;
    static const std::string path = quorlan::testing::ScratchPath("image-data");
    FuzzInput input(data, size);
    const uint8_t framing = input.Byte();
    const bool terminated = (input.Byte() & 1) == 0;
    uint32_t state = input.Word() | 0x10000u;
    const std::vector<uint8_t> file = Framed(input, framing, terminated);
    if (!quorlan::testing::PutFile(path, file.data(), file.size())) Broken("the image data could not be stored at " + path);

    // Mostly short requests, now and then empty ones and ones longer than
    // any string.
    const Delivery fuzzed = Decode(path, [&state] {
        const uint32_t choice = Next(state);
        return static_cast<int32_t>(choice % 8 == 0 ? choice % (kLongestRequest + 1) : choice % 70);
    });
    const Delivery whole = Decode(path, [] { return kLongestRequest; });
    Require(quorlan::testing::OpenHandleCount() == 0, "every file is closed");

    const size_t common = fuzzed.events.size() < whole.events.size() ? fuzzed.events.size() : whole.events.size();
    if (common > 0 && std::memcmp(fuzzed.events.data(), whole.events.data(), common * sizeof(int32_t)) != 0)
        Broken("other pixels or end codes for other request sizes");
    if (fuzzed.failed && whole.failed)
        Require(fuzzed.events.size() == whole.events.size(), "both fail at the same code");
    return 0;
}
