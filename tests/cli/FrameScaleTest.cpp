// The sizes create resizes frames to: a side not given keeps the first
// frame's proportions, and every frame is scaled by the first frame's factor.
#include "cli/picture/FrameScale.h"

#include <gtest/gtest.h>

namespace quorlan::cli {
namespace {

TEST(FrameScaleTest, RoundsEachSideToTheNearestPixelAndKeepsAtLeastOne) {
    const struct {
        PictureSize first;
        SizeRequest request;
        PictureSize frame;     // the first frame or a later one
        PictureSize expected;
    } cases[] = {
        {{40, 30}, {100, 0}, {40, 30}, {100, 75}},
        {{40, 30}, {100, 0}, {20, 15}, {50, 38}},  // 37.5: halves round up
        {{40, 30}, {0, 7}, {40, 30}, {9, 7}},      // 9.33
        {{40, 30}, {0, 7}, {20, 15}, {5, 4}},      // 4.67 and 3.5
        {{3, 2}, {0, 3}, {3, 2}, {5, 3}},          // 4.5
        {{1000, 10}, {10, 0}, {1000, 10}, {10, 1}},      // 0.1, but at least 1
        {{1000, 10}, {10, 0}, {1, 1}, {1, 1}},           // 0.01
        {{10, 1}, {0, 65535}, {10, 1}, {655350, 65535}},  // past a GIF's sides: the caller refuses it
        {{40, 30}, {80, 10}, {40, 30}, {80, 10}},  // both sides: each by its own factor
        {{40, 30}, {80, 10}, {30, 12}, {60, 4}},
        {{7, 5}, {7, 5}, {3, 2}, {3, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first.width) + "x" + std::to_string(c.first.height) + " to " +
                     std::to_string(c.request.width) + "x" + std::to_string(c.request.height) + ", frame " +
                     std::to_string(c.frame.width) + "x" + std::to_string(c.frame.height));
        const PictureSize scaled = FrameScale(c.first, c.request).Of(c.frame);
        EXPECT_EQ(scaled.width, c.expected.width);
        EXPECT_EQ(scaled.height, c.expected.height);
    }
}

TEST(FrameScaleTest, KeepsSizesOnlyWhenBothFactorsAreOne) {
    EXPECT_TRUE(FrameScale({40, 30}, {40, 0}).KeepsSizes());
    EXPECT_TRUE(FrameScale({40, 30}, {0, 30}).KeepsSizes());
    EXPECT_TRUE(FrameScale({40, 30}, {40, 30}).KeepsSizes());
    EXPECT_FALSE(FrameScale({40, 30}, {40, 31}).KeepsSizes());
    EXPECT_FALSE(FrameScale({40, 30}, {41, 0}).KeepsSizes());
}

}  // namespace
}  // namespace quorlan::cli
