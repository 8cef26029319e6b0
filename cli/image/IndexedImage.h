// A frame as the library delivers it: colour indices packed at 1, 4 or 8 bits
// per pixel (leftmost pixel in the most significant bits), rows from the top,
// with the frame's palette.
#ifndef QUORLAN_CLI_IMAGE_INDEXEDIMAGE_H
#define QUORLAN_CLI_IMAGE_INDEXEDIMAGE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cli/image/Palette.h"

namespace quorlan::cli {

struct IndexedImage {
    int32_t width = 0;
    int32_t height = 0;
    int bitsPerPixel = 8;
    Palette palette;
    std::vector<uint8_t> rows;  // height rows of RowBytes() bytes

    size_t RowBytes() const;
    uint8_t IndexAt(int32_t x, int32_t y) const;
    // The largest index in the picture; 0 for an empty one.
    uint8_t MaxIndex() const;
};

// The index of pixel x in a row packed at the depth.
uint8_t PackedIndex(const uint8_t* row, int32_t x, int bitsPerPixel);
uint8_t MaxIndexInRow(const uint8_t* row, int32_t width, int bitsPerPixel);

}  // namespace quorlan::cli

#endif
