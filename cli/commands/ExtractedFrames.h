// The folder extract writes its frames into, one frame-NNN.png each: an
// earlier run's frames are refused unless forced, and the new ones appear
// only once all of them are written.
#ifndef QUORLAN_CLI_COMMANDS_EXTRACTEDFRAMES_H
#define QUORLAN_CLI_COMMANDS_EXTRACTEDFRAMES_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cli/support/TemporaryFile.h"

namespace quorlan::cli {

// "frame-007.png" for frame 7.
std::string FrameFileName(int32_t index);

// Makes the folder when it is missing, refuses it with a CliError when it
// holds frame files of an earlier run and force is off, then has
// writeFrames write each frame into a temporary it adds to the list. When
// that returns, each new file goes in place, over an earlier frame of its
// name (whose mode and owner it keeps), and the earlier run's other frames
// are removed. When it throws, no new file appears, a folder made for them
// goes too, and the exception goes on. Gives the files written.
std::vector<std::string> WriteFrameFiles(const std::string& folder, bool force,
                                         const std::function<void(std::vector<TemporaryFile>&)>& writeFrames);

}  // namespace quorlan::cli

#endif
