// `quorlan extract FILE.gif DIR [--frames LIST] [--transparency | --composite]`:
// each frame as delivered (its own size, not composited) as an indexed PNG,
// or as the screen a viewer shows (CompositeExtract.h).
#ifndef QUORLAN_CLI_EXTRACTCOMMAND_H
#define QUORLAN_CLI_EXTRACTCOMMAND_H

#include <ostream>
#include <string>
#include <vector>

#include "cli/GifReader.h"
#include "cli/ProgressBar.h"

namespace quorlan::cli {

struct ExtractOptions {
    std::string gifPath;
    std::string folder;
    std::string frames;  // empty: every frame
    bool transparency = false;
    bool composite = false;  // full-screen RGBA frames as a viewer shows them
    bool quiet = false;
};

// Writes frame-NNN.png into the folder for each frame given. All files
// appear only once every frame has been read and written; on a failure none
// does. The library reports a transparent index for every frame, whether
// or not the file marks one, so a tRNS chunk is added only with
// transparency on. Gives the files written.
std::vector<std::string> ExtractFrames(GifReader& reader, const std::vector<int32_t>& frames,
                                       const std::string& folder, bool transparency, ProgressBar& progress);

void RunExtract(const ExtractOptions& options, std::ostream& out);

}  // namespace quorlan::cli

#endif
