// Sizes before memory: every frame's header, PNG or JPEG, is read before any
// frame's pixels, so a few bytes declaring a huge picture are refused at once.
#ifndef QUORLAN_CLI_PICTURE_FRAMESIZES_H
#define QUORLAN_CLI_PICTURE_FRAMESIZES_H

#include <cstdint>
#include <string>
#include <vector>

#include "cli/picture/PictureSize.h"

namespace quorlan::cli {

// Throws a CliError naming the frame and the limit when a frame has more
// than maxPixels pixels or (the first) more than a GIF can hold, or is wider
// than the first frame, which sets the screen width. Returns the sizes.
std::vector<PictureSize> CheckFrameSizes(const std::vector<std::string>& frames, int64_t maxPixels);

}  // namespace quorlan::cli

#endif
