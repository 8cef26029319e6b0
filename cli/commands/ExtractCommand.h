// `quorlan extract FILE.gif DIR [--frames LIST] [--transparency | --composite]`:
// each frame as delivered (its own size, not composited) as an indexed PNG,
// or as the screen a viewer shows (CompositeExtract.h).
#ifndef QUORLAN_CLI_COMMANDS_EXTRACTCOMMAND_H
#define QUORLAN_CLI_COMMANDS_EXTRACTCOMMAND_H

#include <ostream>
#include <string>
#include <vector>

#include "cli/gif/GifReader.h"
#include "cli/png/FrameSizeCheck.h"
#include "cli/support/ProgressBar.h"

namespace quorlan::cli {

struct ExtractOptions {
    std::string gifPath;
    std::string folder;
    std::string frames;  // empty: every frame
    bool transparency = false;
    bool composite = false;  // full-screen RGBA frames as a viewer shows them
    bool force = false;  // replace the frames of an earlier run
    int64_t maxPixels = kDefaultMaxPixels;  // refuse a frame that must be held whole with more
    bool quiet = false;
};

struct ExtractSettings {
    bool transparency = false;
    bool force = false;
    int64_t maxPixels = kDefaultMaxPixels;
};

// Writes frame-NNN.png into the folder for each frame given. All files
// appear only once every frame has been read and written; on a failure none
// does. The library reports a transparent index for every frame, whether
// or not the file marks one, so a tRNS chunk is added only with
// transparency on. A frame that is not interlaced goes to its PNG row by
// row; an interlaced one is held whole, within maxPixels. A folder holding
// frame files of an earlier run is refused without force; with it, those
// files are replaced. Gives the files written.
std::vector<std::string> ExtractFrames(GifReader& reader, const std::vector<int32_t>& frames,
                                       const std::string& folder, const ExtractSettings& settings,
                                       ProgressBar& progress);

void RunExtract(const ExtractOptions& options, std::ostream& out);

}  // namespace quorlan::cli

#endif
