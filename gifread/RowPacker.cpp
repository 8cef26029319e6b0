#include "gifread/RowPacker.h"

#include <string.h>

#include <algorithm>

namespace quorlan {
namespace {

// Eight pixels to a byte; returns the bytes written.
int32_t PackOneBit(const uint8_t* indices, int32_t width, uint8_t* packed) {
    int32_t bytes = 0;
    for (int32_t x = 0; x < width; x += 8) {
        const int32_t pixels = std::min(8, width - x);
        uint32_t byte = 0;
        for (int32_t j = 0; j < pixels; ++j) byte |= (indices[x + j] & 1u) << (7 - j);
        packed[bytes++] = static_cast<uint8_t>(byte);
    }
    return bytes;
}

// Two pixels to a byte; returns the bytes written.
int32_t PackFourBits(const uint8_t* indices, int32_t width, uint8_t* packed) {
    int32_t bytes = 0;
    for (int32_t x = 0; x < width; x += 2) {
        uint32_t byte = (indices[x] & 0x0Fu) << 4;
        if (x + 1 < width) byte |= indices[x + 1] & 0x0Fu;
        packed[bytes++] = static_cast<uint8_t>(byte);
    }
    return bytes;
}

}  // namespace

void PackRow(const uint8_t* indices, int32_t width, int32_t bitsPerPixel, uint8_t* packed, int32_t packedBytes) {
    int32_t written = 0;
    switch (bitsPerPixel) {
        case 1: written = PackOneBit(indices, width, packed); break;
        case 4: written = PackFourBits(indices, width, packed); break;
        case 8:
            memcpy(packed, indices, static_cast<size_t>(width));
            written = width;
            break;
        default: break;
    }
    memset(packed + written, 0, static_cast<size_t>(packedBytes - written));
}

}  // namespace quorlan
