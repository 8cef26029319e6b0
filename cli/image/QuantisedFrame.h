// A frame after colour reduction, as the viewer should show it: one index per
// screen pixel, and the part of the screen its picture covers.
#ifndef QUORLAN_CLI_IMAGE_QUANTISEDFRAME_H
#define QUORLAN_CLI_IMAGE_QUANTISEDFRAME_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cli/image/Palette.h"

namespace quorlan::cli {

struct ScreenRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
};

struct QuantisedFrame {
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    Palette palette;
    std::vector<uint8_t> indices;   // screenWidth * screenHeight, rows from the top; the transparent index outside the picture
    int32_t transparentIndex = -1;  // pixels holding it are transparent; -1: no entry is free for it
    bool localPalette = false;
    ScreenRect picture;  // where the frame's own picture lies; the rest is transparent

    // Outside the picture, or holding the transparent index.
    bool IsTransparent(size_t pixel) const;
    // 0 for a transparent pixel, else 1 << 24 with the colour in the low 24 bits.
    uint32_t ShownAt(size_t pixel) const;
};

}  // namespace quorlan::cli

#endif
