// Writes a frame as an indexed PNG at the depth it was delivered in.
#ifndef QUORLAN_CLI_PNG_PNGWRITER_H
#define QUORLAN_CLI_PNG_PNGWRITER_H

#include <optional>
#include <string>

#include "cli/image/IndexedImage.h"

namespace quorlan::cli {

// The PNG's palette: the frame's colours, padded with black so that every
// index up to the largest in the picture (and the transparent one) names an
// entry, and cut to what the bit depth can address.
Palette PngPaletteFor(const Palette& colours, int bitsPerPixel, uint8_t largestIndex,
                      std::optional<uint8_t> transparentIndex);
Palette PngPaletteFor(const IndexedImage& image, std::optional<uint8_t> transparentIndex);

// With a transparent index, a tRNS chunk makes that entry fully transparent.
// Throws a CliError with the display name when the file cannot be written.
void WriteIndexedPng(const std::string& path, const std::string& displayName, const IndexedImage& image,
                     std::optional<uint8_t> transparentIndex);

}  // namespace quorlan::cli

#endif
