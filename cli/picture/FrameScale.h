// The factor create resizes its frames by. --width, --height or both give
// the first frame's new size, a side not given keeping the first frame's
// proportions; every later frame is scaled by the same factor, so a frame
// smaller than the first stays as much smaller.
#ifndef QUORLAN_CLI_PICTURE_FRAMESCALE_H
#define QUORLAN_CLI_PICTURE_FRAMESCALE_H

#include <cstdint>

#include "cli/picture/PictureSize.h"

namespace quorlan::cli {

struct SizeRequest {
    int64_t width = 0;   // 0: in proportion to the height
    int64_t height = 0;  // 0: in proportion to the width
};

class FrameScale {
public:
    // At least one side is requested; both sides of first are at least 1.
    FrameScale(PictureSize first, SizeRequest request);

    // Each side rounded to the nearest pixel, halves up, and at least 1.
    PictureSize Of(PictureSize frame) const;
    // Every frame keeps its size.
    bool KeepsSizes() const;

private:
    // Each side is multiplied by its To and divided by its From.
    int64_t widthTo_;
    int64_t widthFrom_;
    int64_t heightTo_;
    int64_t heightFrom_;
};

}  // namespace quorlan::cli

#endif
