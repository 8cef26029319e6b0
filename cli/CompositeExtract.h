// `extract --composite`: each chosen frame as the full screen a viewer shows
// at that point, as an RGBA PNG.
#ifndef QUORLAN_CLI_COMPOSITEEXTRACT_H
#define QUORLAN_CLI_COMPOSITEEXTRACT_H

#include <string>
#include <vector>

#include "cli/GifReader.h"
#include "cli/ProgressBar.h"

namespace quorlan::cli {

// Reads every frame up to the last one chosen, since each shows what the
// earlier ones left, and writes frame-NNN.png for the chosen ones; like
// ExtractFrames, all files appear only when all went well. Gives the files
// written.
std::vector<std::string> ExtractCompositeFrames(GifReader& reader, const std::vector<int32_t>& frames,
                                                const std::string& folder, ProgressBar& progress);

}  // namespace quorlan::cli

#endif
