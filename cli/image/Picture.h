// A picture to be written as a GIF frame: indexed, with its own palette, or
// true colour. Its format decides the library's image type code.
#ifndef QUORLAN_CLI_IMAGE_PICTURE_H
#define QUORLAN_CLI_IMAGE_PICTURE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/image/Palette.h"

namespace quorlan::cli {

struct PictureFormat {
    bool indexed = false;
    int indexBits = 8;  // 1, 2, 4 or 8, for an indexed picture

    // 1 for 1-bit, 2 up to 4-bit, 4 for 8-bit indexed pictures; 16 for true colour.
    int32_t ImageType() const;
    // The image type in words, for messages.
    std::string Describe() const;
};

struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    PictureFormat format;
    Palette palette;               // an indexed picture's colours
    std::vector<uint8_t> samples;  // rows from the top: one index, or red, green, blue, per pixel
    std::vector<uint8_t> paletteAlphas;     // an indexed picture's tRNS: opacity of its first entries
    std::optional<Rgb> transparentColour;  // a true-colour picture's tRNS colour key
    // One byte per pixel, nonzero where the pixel is transparent; empty when
    // every pixel is opaque.
    std::vector<uint8_t> transparent;

    size_t BytesPerPixel() const { return format.indexed ? 1 : 3; }
};

}  // namespace quorlan::cli

#endif
