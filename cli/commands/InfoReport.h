// Prints a GifSummary as text or as JSON.
#ifndef QUORLAN_CLI_COMMANDS_INFOREPORT_H
#define QUORLAN_CLI_COMMANDS_INFOREPORT_H

#include <ostream>
#include <string>

#include "cli/gif/GifSummary.h"

namespace quorlan::cli {

// "forever" for 0, "play once" for 1 (also what a file without a looping
// extension reports), "N repetitions" otherwise.
std::string LoopingInWords(int32_t loopCount);

void WriteInfoText(std::ostream& out, const GifSummary& summary);
void WriteInfoJson(std::ostream& out, const GifSummary& summary);

}  // namespace quorlan::cli

#endif
