/*
 * Packs a row of colour indices by depth: the whole bytes first, then a partial last byte whose
 * unused low bits are zero. Nothing already in packed is read.
 */
#include "gifread/RowPacker.h"

namespace quorlan {
namespace {

// Eight pixels to a byte.
void PackOneBit(const uint8_t* indices, int32_t width, uint8_t* packed) {
    const int32_t wholeBytes = width / 8;
    for (int32_t k = 0; k < wholeBytes; ++k) {
        const uint8_t* pixel = indices + 8 * k;
        uint32_t byte = 0;
        for (int32_t j = 0; j < 8; ++j) byte |= (pixel[j] & 1u) << (7 - j);
        packed[k] = static_cast<uint8_t>(byte);
    }
    const int32_t rest = width - 8 * wholeBytes;
    // When width is a multiple of 8, packed[wholeBytes] lies past the row's bytes and must not be
    // written.
    if (rest == 0) return;
    // For width 10, pixels 8 and 9 go to bits 7 and 6 of packed[1].
    uint32_t byte = 0;
    for (int32_t j = 0; j < rest; ++j) byte |= (indices[8 * wholeBytes + j] & 1u) << (7 - j);
    packed[wholeBytes] = static_cast<uint8_t>(byte);
}

// Two pixels to a byte.
void PackFourBits(const uint8_t* indices, int32_t width, uint8_t* packed) {
    const int32_t wholeBytes = width / 2;
    for (int32_t k = 0; k < wholeBytes; ++k)
        packed[k] = static_cast<uint8_t>((indices[2 * k] & 0x0Fu) << 4 | (indices[2 * k + 1] & 0x0Fu));
    // For width 3, the third pixel takes the high nibble of packed[1].
    if (width % 2 != 0) packed[wholeBytes] = static_cast<uint8_t>((indices[width - 1] & 0x0Fu) << 4);
}

}  // namespace

void PackRow(const uint8_t* indices, int32_t width, int32_t bitsPerPixel, uint8_t* packed) {
    if (bitsPerPixel == 1)
        PackOneBit(indices, width, packed);
    else if (bitsPerPixel == 4)
        PackFourBits(indices, width, packed);
}

}  // namespace quorlan
