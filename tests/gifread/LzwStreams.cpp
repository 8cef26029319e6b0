/*
 * Builds LZW image data in two steps: PackCodes makes the bit stream, and FrameSubBlocks cuts it
 * into length-prefixed blocks. No string table is kept, since the width of a code follows from its
 * place after the last clear code.
 */
#include "tests/gifread/LzwStreams.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorlan::testing {
namespace {

int32_t BitLength(int32_t value) {
    int32_t bits = 0;
    for (; value > 0; value >>= 1) ++bits;
    return bits;
}

}  // namespace

Bytes PackCodes(int32_t minCodeSize, const Codes& codes) {
    const int32_t clearCode = 1 << minCodeSize;
    Bytes raw = {static_cast<uint8_t>(minCodeSize)};
    uint32_t bits = 0;
    int32_t bitCount = 0;
    int32_t sinceClear = 0;
    for (int32_t code : codes) {
        ++sinceClear;
        // At minimum code size 2, codes 1 to 3 after a clear take 3 bits (5 to 7) and the fourth
        // takes 4 (8).
        const int32_t width = std::min(12, BitLength(clearCode + sinceClear));
        if (code >> width != 0) ADD_FAILURE() << "code " << code << " does not fit in " << width << " bits";
        bits |= static_cast<uint32_t>(code) << bitCount;
        bitCount += width;
        for (; bitCount >= 8; bitCount -= 8, bits >>= 8) raw.push_back(static_cast<uint8_t>(bits));
        // Reset after packing, because the clear code itself still goes out at the old width.
        if (code == clearCode) sinceClear = 0;
    }
    if (bitCount > 0) raw.push_back(static_cast<uint8_t>(bits));
    return raw;
}

Bytes FrameSubBlocks(const Bytes& raw, const std::vector<int32_t>& blockSizes) {
    Bytes framed = {raw.at(0)};
    size_t at = 1;
    for (size_t block = 0; at < raw.size(); ++block) {
        // Sizes must be 1 to 255: the length is one byte, and 0 ends the data.
        const size_t size = std::min<size_t>(blockSizes[block % blockSizes.size()], raw.size() - at);
        framed.push_back(static_cast<uint8_t>(size));
        framed.insert(framed.end(), raw.begin() + at, raw.begin() + at + size);
        at += size;
    }
    framed.push_back(0);
    return framed;
}

}  // namespace quorlan::testing
