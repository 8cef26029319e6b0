// Reads PNG files into pictures for the GIF writer.
//
// Indexed PNGs keep their indices and palette; pixels whose entry the tRNS
// chunk gives an alpha below one half are marked transparent. Greyscale
// expands to RGB, 16-bit samples are cut to 8 bits, and a pixel whose alpha
// is below one half is marked transparent (and black); any other keeps its
// colour as if opaque.
// A tRNS chunk is reported in the header as well.
#ifndef QUORLAN_CLI_PNG_PNGREADER_H
#define QUORLAN_CLI_PNG_PNGREADER_H

#include <optional>
#include <string>
#include <vector>

#include "cli/image/Palette.h"
#include "cli/image/Picture.h"

namespace quorlan::cli {

// What the chunks before the pixels say; reading it costs no pixel memory.
struct PngHeader {
    int32_t width = 0;
    int32_t height = 0;
    PictureFormat format;
    bool interlaced = false;
    std::vector<uint8_t> paletteAlphas;     // tRNS of an indexed PNG: opacity of its first entries
    std::optional<Rgb> transparentColour;  // tRNS of any other PNG, at 8 bits
};

// Every function throws a CliError naming the file and libpng's or the
// system's reason when it is missing, not a PNG or damaged.
PngHeader ReadPngHeader(const std::string& path);
// Warns once when pixels of an indexed PNG use entries beyond its palette.
Picture ReadPng(const std::string& path);
// The palette of an indexed PNG; any other PNG is refused.
Palette ReadPngPalette(const std::string& path);

}  // namespace quorlan::cli

#endif
