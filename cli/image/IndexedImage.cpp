/*
 * Reads single indices out of packed rows. The image methods find the row by its byte length and
 * leave the unpacking to the row functions, which do no bounds checks.
 */
#include "cli/image/IndexedImage.h"

#include <algorithm>

namespace quorlan::cli {

size_t IndexedImage::RowBytes() const {
    // Rounds up to whole bytes: 10 pixels take 2 bytes at 1 bit and 5 bytes at 4 bits.
    return (static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel) + 7) / 8;
}

uint8_t IndexedImage::IndexAt(int32_t x, int32_t y) const {
    return PackedIndex(rows.data() + static_cast<size_t>(y) * RowBytes(), x, bitsPerPixel);
}

uint8_t IndexedImage::MaxIndex() const {
    uint8_t largest = 0;
    for (int32_t y = 0; y < height; ++y) {
        largest = std::max(largest, MaxIndexInRow(rows.data() + static_cast<size_t>(y) * RowBytes(), width,
                                                  bitsPerPixel));
    }
    return largest;
}

uint8_t PackedIndex(const uint8_t* row, int32_t x, int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1:
        return (row[x / 8] >> (7 - x % 8)) & 0x01;
    case 4:
        // Two pixels share a byte, the even one in the high half: for 0xA3, x = 0 gives 10 and x =
        // 1 gives 3.
        return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    default:
        return row[x];
    }
}

uint8_t MaxIndexInRow(const uint8_t* row, int32_t width, int bitsPerPixel) {
    uint8_t largest = 0;
    for (int32_t x = 0; x < width; ++x) largest = std::max(largest, PackedIndex(row, x, bitsPerPixel));
    return largest;
}

}  // namespace quorlan::cli
