/*
 * Holds the resize as one to/from ratio per axis, taken from the first frame and applied to every
 * size passed in.
 */
#include "cli/picture/FrameScale.h"

#include <algorithm>

namespace quorlan::cli {
namespace {

int64_t Scaled(int64_t side, int64_t to, int64_t from) {
    // Rounds to nearest in integers, halves up, and never below 1: side 5 at 1/2 gives 12 / 4 = 3.
    return std::max<int64_t>(1, (2 * side * to + from) / (2 * from));
}

}  // namespace

FrameScale::FrameScale(PictureSize first, SizeRequest request)
    : widthTo_(request.width), widthFrom_(first.width), heightTo_(request.height), heightFrom_(first.height) {
    // A side of 0 borrows the other side's ratio: 200x100 with only height 50 asked gives 100x50.
    if (request.width == 0) {
        widthTo_ = request.height;
        widthFrom_ = first.height;
    } else if (request.height == 0) {
        heightTo_ = request.width;
        heightFrom_ = first.width;
    }
}

PictureSize FrameScale::Of(PictureSize frame) const {
    return PictureSize{Scaled(frame.width, widthTo_, widthFrom_), Scaled(frame.height, heightTo_, heightFrom_)};
}

bool FrameScale::KeepsSizes() const {
    return widthTo_ == widthFrom_ && heightTo_ == heightFrom_;
}

}  // namespace quorlan::cli
