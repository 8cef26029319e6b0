/*
 * Fits a palette to the indices a picture uses, then feeds the picture to PngRowWriter from the
 * top row down and finishes the file.
 */
#include "cli/png/PngWriter.h"

#include <algorithm>

#include "cli/png/PngRowWriter.h"

namespace quorlan::cli {

Palette PngPaletteFor(const Palette& colours, int bitsPerPixel, uint8_t largestIndex,
                      std::optional<uint8_t> transparentIndex) {
    // With 5 colours, largest index 6 and transparent index 9, the count is 10 at 4 bits but is
    // cut to 8 at 3 bits.
    size_t count = std::max<size_t>(colours.size(), size_t{largestIndex} + 1);
    if (transparentIndex) count = std::max<size_t>(count, size_t{*transparentIndex} + 1);
    count = std::min<size_t>(count, size_t{1} << bitsPerPixel);
    Palette palette(colours.begin(), colours.begin() + std::min(count, colours.size()));
    palette.resize(count);
    return palette;
}

Palette PngPaletteFor(const IndexedImage& image, std::optional<uint8_t> transparentIndex) {
    return PngPaletteFor(image.palette, image.bitsPerPixel, image.MaxIndex(), transparentIndex);
}

void WriteIndexedPng(const std::string& path, const std::string& displayName, const IndexedImage& image,
                     std::optional<uint8_t> transparentIndex) {
    PngRowWriter png(path, displayName, image.width, image.height, image.bitsPerPixel,
                     PngPaletteFor(image, transparentIndex), transparentIndex);
    // The row number is widened before multiplying, so the offset of a late row cannot overflow 32
    // bits.
    for (int32_t y = 0; y < image.height; ++y) png.WriteRow(image.rows.data() + static_cast<size_t>(y) * image.RowBytes());
    png.Finish();
}

}  // namespace quorlan::cli
