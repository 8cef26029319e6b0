/*
 * Expands packed rows into one index byte per pixel, whole bytes first and then the pixels of a
 * partly used last byte.
 */
#include "gifwrite/RowUnpacking.h"

#include <string.h>

#include "host/HostInterfaces.h"

namespace quorlan {
namespace {

// The eight indices of each byte of a two-colour row, top bit first, so
// that a whole byte unpacks with one copy.
struct BitSpread {
    uint8_t indices[256][8];
};

constexpr BitSpread MakeBitSpread() {
    BitSpread spread{};
    for (int byte = 0; byte < 256; ++byte)
        for (int bit = 0; bit < 8; ++bit) spread.indices[byte][bit] = static_cast<uint8_t>((byte >> (7 - bit)) & 1);
    return spread;
}

constexpr BitSpread kBitSpread = MakeBitSpread();

void UnpackBits(const uint8_t* row, int32_t width, uint8_t* indices) {
    const int32_t wholeBytes = width >> 3;
    for (int32_t i = 0; i < wholeBytes; ++i) memcpy(indices + 8 * i, kBitSpread.indices[row[i]], 8);
    // Width 10 has one whole byte, so pixels 8 and 9 come from bits 7 and 6 of row[1]; its other
    // bits are ignored.
    for (int32_t x = wholeBytes * 8; x < width; ++x) indices[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
}

void UnpackNibbles(const uint8_t* row, int32_t width, uint8_t* indices) {
    const int32_t wholeBytes = width >> 1;
    for (int32_t i = 0; i < wholeBytes; ++i) {
        indices[2 * i] = row[i] >> 4;
        indices[2 * i + 1] = row[i] & 0x0F;
    }
    // Width 5 leaves its last pixel in the high half of row[2].
    if ((width & 1) != 0) indices[width - 1] = row[wholeBytes] >> 4;
}

}  // namespace

const uint8_t* UnpackRow(int32_t imageType, const uint8_t* row, int32_t width, uint8_t* indices) {
    if (imageType == kImageTwoColours) {
        UnpackBits(row, width, indices);
        return indices;
    }
    if (imageType == kImageSixteenColours) {
        UnpackNibbles(row, width, indices);
        return indices;
    }
    // Here indices stays unwritten and the result lasts only as long as row's buffer, so callers
    // must read through the returned pointer.
    return row;
}

}  // namespace quorlan
