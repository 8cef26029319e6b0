// Lists of frame numbers such as "0,3-5,9-", as --frames takes them.
#ifndef QUORLAN_CLI_COMMANDS_FRAMESELECTION_H
#define QUORLAN_CLI_COMMANDS_FRAMESELECTION_H

#include <cstdint>
#include <string>
#include <vector>

namespace quorlan::cli {

// Zero-based frame numbers and inclusive ranges, separated by commas; "3-"
// runs to the last frame and "-5" from the first. Gives
// the frames in increasing order, each once; throws a usage CliError for a
// malformed list or a frame the file does not have.
std::vector<int32_t> ParseFrameSelection(const std::string& list, int32_t frameCount);

// 0 to frameCount - 1.
std::vector<int32_t> AllFrames(int32_t frameCount);

}  // namespace quorlan::cli

#endif
