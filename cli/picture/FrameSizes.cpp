/*
 * Reads each frame's declared size in order and stops at the first one that breaks a limit. The
 * first frame must fit a GIF's largest side, and its width then bounds every later frame's. The
 * sizes come back in the order of the paths.
 */
#include "cli/picture/FrameSizes.h"

#include "cli/picture/PictureReader.h"
#include "cli/png/FrameSizeCheck.h"
#include "cli/support/CliError.h"

namespace quorlan::cli {
namespace {

constexpr int64_t kMaxGifSide = 65535;

}  // namespace

std::vector<PictureSize> CheckFrameSizes(const std::vector<std::string>& frames, int64_t maxPixels) {
    std::vector<PictureSize> sizes;
    int64_t firstWidth = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const PictureSize size = ReadPictureSize(frames[i]);
        if (i == 0) {
            if (size.width > kMaxGifSide || size.height > kMaxGifSide) {
                throw FileError(frames[i], std::to_string(size.width) + " x " + std::to_string(size.height) +
                                               " pixels is larger than a GIF can hold (65535 x 65535)");
            }
            // At most 65535 by now, so the width test on later frames keeps their widths within a
            // GIF's limit too.
            firstWidth = size.width;
        } else if (size.width > firstWidth) {
            throw FileError(frames[i], std::to_string(size.width) + " pixels wide, wider than the first frame (" +
                                           frames[0] + ", " + std::to_string(firstWidth) +
                                           "), which sets the screen size");
        }
        CheckPixelLimit(frames[i], size.width, size.height, maxPixels);
        sizes.push_back(size);
    }
    return sizes;
}

}  // namespace quorlan::cli
