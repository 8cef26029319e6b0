// `extract --composite`: each chosen frame as the full screen a viewer shows
// at that point, as an RGBA PNG.
#ifndef QUORLAN_CLI_COMMANDS_COMPOSITEEXTRACT_H
#define QUORLAN_CLI_COMMANDS_COMPOSITEEXTRACT_H

#include <string>
#include <vector>

#include "cli/commands/ExtractCommand.h"
#include "cli/gif/GifReader.h"
#include "cli/support/ProgressBar.h"

namespace quorlan::cli {

// Reads every frame up to the last one chosen, since each shows what the
// earlier ones left, and writes frame-NNN.png for the chosen ones; like
// ExtractFrames, all files appear only when all went well, and an earlier
// run's frames are refused unless forced. The screen and every frame are held
// whole, so each is refused above the pixel limit. Gives the files written.
std::vector<std::string> ExtractCompositeFrames(GifReader& reader, const std::vector<int32_t>& frames,
                                                const std::string& folder, const ExtractSettings& settings,
                                                ProgressBar& progress);

}  // namespace quorlan::cli

#endif
