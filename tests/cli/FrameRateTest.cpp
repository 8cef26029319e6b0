// Dropping frames to a frame rate: which frames are kept, and that the
// animation lasts exactly as long.
#include "cli/animate/FrameRate.h"

#include <gtest/gtest.h>

#include <numeric>

namespace quorlan::cli {
namespace {

TEST(FrameRateTest, KeepsFramesOnStepsOfOneNthOfASecondAndTheTotalDelay) {
    const struct {
        std::vector<int32_t> delays;  // hundredths of a second
        double framesPerSecond;
        std::vector<size_t> frames;
        std::vector<int32_t> keptDelays;
    } cases[] = {
        {{10, 10, 10}, 10, {0, 1, 2}, {10, 10, 10}},           // already at the rate
        {{10, 10, 10}, 25, {0, 1, 2}, {10, 10, 10}},           // below it
        {{10, 10, 10, 10, 10}, 5, {0, 2, 4}, {20, 20, 10}},    // the last keeps what is left
        {{2, 2, 2, 2, 2, 2}, 30, {0, 2, 4, 5}, {4, 4, 2, 2}},  // steps 0, 3.33, 6.67, 10
        {{4, 4, 4, 4}, 12.5, {0, 2}, {8, 8}},                  // exactly 1/12.5 s apart
        {{125, 125, 125}, 0.8, {0, 1, 2}, {125, 125, 125}},    // 0.8 is not exact in binary
        {{100, 100, 100}, 0.5, {0, 2}, {200, 100}},
        {{3, 3, 10, 1, 1, 1, 20}, 20, {0, 2, 3}, {6, 10, 23}},  // uneven delays
        {{0, 0, 0}, 10, {0}, {0}},                              // all shown at once
        {{10, 65535, 5}, 0.5, {0, 1, 2}, {10, 65535, 5}},       // 65545 is past a GIF's longest delay
        {{10, 65525, 5}, 0.5, {0, 2}, {65535, 5}},              // 65535 is not
        {{7}, 1, {0}, {7}},
        {{3, 4, 3, 3, 4, 3, 3, 4, 3}, 15, {0, 2, 4, 6, 8}, {7, 6, 7, 7, 3}},  // 30 fps rounded, halved
        {{4, 4, 4, 4, 100, 4, 4, 4}, 12.5, {0, 2, 4, 5, 7}, {8, 8, 100, 8, 4}},  // steps anew after a pause
    };
    for (const auto& c : cases) {
        std::string delays;
        for (const int32_t d : c.delays) delays += std::to_string(d) + " ";
        SCOPED_TRACE(delays + "at " + std::to_string(c.framesPerSecond) + " frames a second");
        const KeptFrames kept = LimitFrameRate(c.delays, c.framesPerSecond);
        EXPECT_EQ(kept.frames, c.frames);
        EXPECT_EQ(kept.delays, c.keptDelays);
        EXPECT_EQ(std::accumulate(kept.delays.begin(), kept.delays.end(), int64_t{0}),
                  std::accumulate(c.delays.begin(), c.delays.end(), int64_t{0}));
    }
}

}  // namespace
}  // namespace quorlan::cli
