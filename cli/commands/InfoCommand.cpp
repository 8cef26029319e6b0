/*
 * Reads the whole summary of the GIF before printing, so a read that throws leaves no partial
 * report.
 */
#include "cli/commands/InfoCommand.h"

#include "cli/commands/InfoReport.h"
#include "cli/gif/GifSummary.h"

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
