#include "cli/image/QuantisedFrame.h"

namespace quorlan::cli {

bool QuantisedFrame::IsTransparent(size_t pixel) const {
    // Outside the picture the indices hold the transparent one, when there is one.
    if (transparentIndex >= 0) return indices[pixel] == transparentIndex;
    const int32_t x = static_cast<int32_t>(pixel % static_cast<size_t>(screenWidth));
    const int32_t y = static_cast<int32_t>(pixel / static_cast<size_t>(screenWidth));
    return x < picture.left || x >= picture.left + picture.width || y < picture.top ||
           y >= picture.top + picture.height;
}

uint32_t QuantisedFrame::ShownAt(size_t pixel) const {
    if (IsTransparent(pixel)) return 0;
    const uint8_t index = indices[pixel];
    // An index past the palette shows black, as the file pads its table.
    const Rgb colour = index < palette.size() ? palette[index] : Rgb{};
    return (1u << 24) | (uint32_t{colour.red} << 16) | (uint32_t{colour.green} << 8) | colour.blue;
}

}  // namespace quorlan::cli
