// `quorlan create OUT.gif FRAME...`: an animated GIF from PNG and JPEG
// frames, from the files in a folder, from standard input, or from a video;
// OUT may be standard output.
#ifndef QUORLAN_CLI_COMMANDS_CREATECOMMAND_H
#define QUORLAN_CLI_COMMANDS_CREATECOMMAND_H

#include <optional>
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
    int32_t colours = 0;       // the most entries of an optimised palette, 2 to 256; 0: by the quality
    std::string dither;        // none, ordered or diffusion; empty: by the palette
    std::string transparent;   // an index, a colour #RRGGBB, or empty for none
    bool noOptimise = false;   // write every frame whole
    int32_t lossy = -1;        // lossy LZW, 0 (none) to 200; -1: by the quality
    int32_t quality = 100;     // 1 to 100: colours, lossy coding and still pixels together
    std::vector<int32_t> position{0, 0};  // X, Y
    int32_t width = 0;    // resize to this width; 0: as the frames are, or in proportion to height
    int32_t height = 0;   // resize to this height; 0: as the frames are, or in proportion to width
    std::string resize;   // WIDTHxHEIGHT, instead of width and height; empty for none
    double fps = 0;       // the most frames a second, dropping frames to keep to it; 0: keep every frame
    std::optional<double> start;     // a video's frames from this second on; none: from its beginning
    std::optional<double> duration;  // and for this many seconds; none: to its end
    int64_t maxPixels = kDefaultMaxPixels;  // refuse a frame with more
    bool force = false;  // replace an existing output that is not a GIF
    bool quiet = false;
};

void RunCreate(const CreateOptions& options, std::ostream& out);

}  // namespace quorlan::cli

#endif
