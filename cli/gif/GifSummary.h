// What `info` reports about a GIF file: its screen, images and looping
// count, and the header of every frame.
#ifndef QUORLAN_CLI_GIF_GIFSUMMARY_H
#define QUORLAN_CLI_GIF_GIFSUMMARY_H

#include <string>
#include <vector>

#include "cli/gif/GifReader.h"

namespace quorlan::cli {

struct FrameSummary {
    int32_t index = 0;
    int32_t width = 0;
    int32_t height = 0;
    FrameHeader header;
    int32_t paletteSize = 0;     // colours
    bool localPalette = false;  // differs from the global colour table
    FrameControl control;
};

struct GifSummary {
    std::string path;
    GifHeader header;
    std::vector<FrameSummary> frames;
};

// Reads the headers only, never the pixels.
GifSummary ReadGifSummary(const std::string& path);

}  // namespace quorlan::cli

#endif
