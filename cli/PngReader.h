// Reads PNG files into pictures for the GIF writer.
//
// Indexed PNGs keep their indices and palette; pixels whose entry the tRNS
// chunk gives an alpha below one half are marked transparent. Greyscale
// expands to RGB, 16-bit samples are cut to 8 bits, and a pixel whose alpha
// is below one half is marked transparent (and black); any other keeps its
// colour as if opaque.
#ifndef QUORLAN_CLI_PNGREADER_H
#define QUORLAN_CLI_PNGREADER_H

#include <string>

#include "cli/Palette.h"
#include "cli/Picture.h"

namespace quorlan::cli {

struct PngHeader {
    int32_t width = 0;
    int32_t height = 0;
    PictureFormat format;
};

// Every function throws a CliError naming the file when it is missing, not a
// PNG or damaged.
PngHeader ReadPngHeader(const std::string& path);
Picture ReadPng(const std::string& path);
// The palette of an indexed PNG; any other PNG is refused.
Palette ReadPngPalette(const std::string& path);

}  // namespace quorlan::cli

#endif
