// `quorlan create OUT.gif FRAME...`: an animated GIF from PNG and JPEG
// frames, from the files in a folder, or from standard input; OUT may be
// standard output.
#ifndef QUORLAN_CLI_COMMANDS_CREATECOMMAND_H
#define QUORLAN_CLI_COMMANDS_CREATECOMMAND_H

#include <ostream>
#include <string>
#include <vector>

#include "cli/png/FrameSizeCheck.h"

namespace quorlan::cli {

struct CreateOptions {
    std::string output;                // "-": standard output
    std::vector<std::string> frames;   // files, folders of them, or "-" for standard input
    int32_t delay = 10;             // every frame, in hundredths of a second
    bool delayGiven = false;        // --delay was given, so a GIF input's delays give way
    std::vector<int32_t> delays;    // one per frame, instead of delay
    int32_t loop = 0;               // 0: forever
    bool noLoop = false;            // no looping extension at all
    std::string palette = "optimised";  // optimised, fixed, or a palette file
    bool globalPalette = false;
    bool localPalettes = false;
    std::string dither;        // none, ordered or diffusion; empty: by the palette
    std::string transparent;   // an index, a colour #RRGGBB, or empty for none
    bool noOptimise = false;   // write every frame whole
    std::vector<int32_t> position{0, 0};  // X, Y
    int32_t width = 0;    // resize to this width; 0: as the frames are, or in proportion to height
    int32_t height = 0;   // resize to this height; 0: as the frames are, or in proportion to width
    std::string resize;   // WIDTHxHEIGHT, instead of width and height; empty for none
    double fps = 0;       // the most frames a second, dropping frames to keep to it; 0: keep every frame
    int64_t maxPixels = kDefaultMaxPixels;  // refuse a frame with more
    bool force = false;  // replace an existing output that is not a GIF
    bool quiet = false;
};

void RunCreate(const CreateOptions& options, std::ostream& out);

}  // namespace quorlan::cli

#endif
