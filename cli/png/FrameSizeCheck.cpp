/*
 * Throws when a picture has more pixels than the caller allows, and names the --max-pixels option
 * in the error.
 */
#include "cli/png/FrameSizeCheck.h"

#include "cli/support/CliError.h"

namespace quorlan::cli {

void CheckPixelLimit(const std::string& path, int64_t width, int64_t height, int64_t maxPixels) {
    // Exactly maxPixels passes: with a limit of 100, 10 x 10 is accepted and 10 x 11 throws.
    if (width * height <= maxPixels) return;
    throw FileError(path, std::to_string(width) + " x " + std::to_string(height) + " pixels is more than the limit of " +
                              std::to_string(maxPixels) + " pixels (--max-pixels)");
}

}  // namespace quorlan::cli
