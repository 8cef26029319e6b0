// `quorlan optimise IN.gif OUT.gif`: the GIF written again, as small as the
// encoder makes it, showing exactly what it showed: the same picture on every
// pixel of every frame, for as long, with the same looping. --lossy and
// --colours trade exactness for size.
#ifndef QUORLAN_CLI_COMMANDS_OPTIMISECOMMAND_H
#define QUORLAN_CLI_COMMANDS_OPTIMISECOMMAND_H

#include <ostream>
#include <string>

#include "cli/png/FrameSizeCheck.h"

namespace quorlan::cli {

struct OptimiseOptions {
    std::string input;
    std::string output;     // "-": standard output
    bool inPlace = false;   // the output may be the input
    int32_t lossy = 0;      // lossy LZW, 0 to 200; 0: none
    int32_t colours = 0;    // the most entries of one palette made anew; 0: every colour kept exactly
    int64_t maxPixels = kDefaultMaxPixels;  // refuse a screen or frame with more
    bool force = false;     // replace an existing output that is not a GIF
    bool quiet = false;
};

void RunOptimise(const OptimiseOptions& options, std::ostream& out);

}  // namespace quorlan::cli

#endif
