// The limit on the pixels of a picture held or read whole, which keeps a few
// bytes that declare a huge picture from taking all memory.
#ifndef QUORLAN_CLI_PNG_FRAMESIZECHECK_H
#define QUORLAN_CLI_PNG_FRAMESIZECHECK_H

#include <cstdint>
#include <string>

namespace quorlan::cli {

// As in common image libraries' guard against decompression bombs: about
// 179 million pixels, some 540 MB as RGB.
constexpr int64_t kDefaultMaxPixels = 178956970;

// Throws a CliError naming the file and the limit when width x height
// pixels are more than maxPixels.
void CheckPixelLimit(const std::string& path, int64_t width, int64_t height, int64_t maxPixels);

}  // namespace quorlan::cli

#endif
