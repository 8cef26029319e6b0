/*
 * Draws one frame as three sine waves, one per channel, whose phases shift by whole turns over the
 * animation, so the frame after the last would equal the first.
 */
#include "cli/commands/ColourField.h"

#include <cmath>

namespace quorlan::cli {
namespace {

// Maps the sine's -1 to 1 onto 0 to 255, so the result fits a byte; an angle of 0 gives 127.5,
// rounded to 128.
uint8_t Wave(double angle) { return static_cast<uint8_t>(std::lround(127.5 + 127.5 * std::sin(angle))); }

}  // namespace

Picture DrawColourField(int32_t frame, int32_t frameCount, int32_t width, int32_t height) {
    const double turn = 2.0 * M_PI * frame / frameCount;  // a full turn over the animation
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.format.indexed = false;
    picture.samples.reserve(static_cast<size_t>(width) * height * 3);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            picture.samples.push_back(Wave(x * 0.031 + turn));
            picture.samples.push_back(Wave(y * 0.043 - turn));
            picture.samples.push_back(Wave((x + y) * 0.019 + 2.0 * turn));
        }
    }
    return picture;
}

}  // namespace quorlan::cli
