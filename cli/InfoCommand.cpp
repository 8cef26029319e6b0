/*
 * Reads the whole summary before printing, so a file that fails to read leaves the output stream
 * untouched.
 */
#include "cli/InfoCommand.h"

#include "cli/GifSummary.h"
#include "cli/InfoReport.h"

namespace quorlan::cli {

void RunInfo(const InfoOptions& options, std::ostream& out) {
    const GifSummary summary = ReadGifSummary(options.gifPath);
    if (options.json) {
        WriteInfoJson(out, summary);
    } else {
        WriteInfoText(out, summary);
    }
}

}  // namespace quorlan::cli
