#include "cli/png/FrameSizeCheck.h"

#include "cli/png/PngReader.h"
#include "cli/support/CliError.h"

namespace quorlan::cli {
namespace {

constexpr int32_t kMaxGifSide = 65535;

}  // namespace

void CheckPixelLimit(const std::string& path, int64_t width, int64_t height, int64_t maxPixels) {
    if (width * height <= maxPixels) return;
    throw FileError(path, std::to_string(width) + " x " + std::to_string(height) + " pixels is more than the limit of " +
                              std::to_string(maxPixels) + " pixels (--max-pixels)");
}

void CheckFrameSizes(const std::vector<std::string>& frames, int64_t maxPixels) {
    int32_t firstWidth = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const PngHeader header = ReadPngHeader(frames[i]);
        if (i == 0) {
            if (header.width > kMaxGifSide || header.height > kMaxGifSide) {
                throw FileError(frames[i], std::to_string(header.width) + " x " + std::to_string(header.height) +
                                               " pixels is larger than a GIF can hold (65535 x 65535)");
            }
            firstWidth = header.width;
        } else if (header.width > firstWidth) {
            throw FileError(frames[i], std::to_string(header.width) + " pixels wide, wider than the first frame (" +
                                           frames[0] + ", " + std::to_string(firstWidth) +
                                           "), which sets the screen size");
        }
        CheckPixelLimit(frames[i], header.width, header.height, maxPixels);
    }
}

}  // namespace quorlan::cli
