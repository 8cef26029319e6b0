// Sizes before memory: every PNG frame's header is read before any frame's
// pixels, so a few bytes declaring a huge picture are refused at once.
#ifndef QUORLAN_CLI_PNG_FRAMESIZECHECK_H
#define QUORLAN_CLI_PNG_FRAMESIZECHECK_H

#include <cstdint>
#include <string>
#include <vector>

namespace quorlan::cli {

// As in common image libraries' guard against decompression bombs: about
// 179 million pixels, some 540 MB as RGB.
constexpr int64_t kDefaultMaxPixels = 178956970;

// Throws a CliError naming the frame and the limit when a frame has more
// than maxPixels pixels or (the first) more than a GIF can hold, or is wider
// than the first frame, which sets the screen width.
void CheckFrameSizes(const std::vector<std::string>& frames, int64_t maxPixels);

// Throws a CliError naming the file and the limit when width x height
// pixels are more than maxPixels.
void CheckPixelLimit(const std::string& path, int64_t width, int64_t height, int64_t maxPixels);

}  // namespace quorlan::cli

#endif
