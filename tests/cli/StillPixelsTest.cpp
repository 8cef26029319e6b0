// Still pixels: near colours snap to what the last frame kept, others not.
#include "cli/animate/StillPixels.h"

#include <gtest/gtest.h>

namespace quorlan::cli {
namespace {

// One row of true-colour pixels, grey levels, those marked 't' transparent.
Picture Row(const std::vector<uint8_t>& greys, const std::string& transparent = "") {
    Picture picture;
    picture.width = static_cast<int32_t>(greys.size());
    picture.height = 1;
    for (uint8_t grey : greys) picture.samples.insert(picture.samples.end(), {grey, grey, grey});
    for (char mark : transparent) picture.transparent.push_back(mark == 't' ? 1 : 0);
    return picture;
}

std::vector<uint8_t> Reds(const Picture& picture) {
    std::vector<uint8_t> reds;
    for (size_t i = 0; i < picture.samples.size(); i += 3) reds.push_back(picture.samples[i]);
    return reds;
}

// A grey step of 3 moves a colour by 3 * sqrt(3), about 5.2, and one of 4 by 6.9.
TEST(StillPixelsTest, NearColoursTakeTheKeptColourAndOthersKeepTheirs) {
    const struct {
        const char* name;
        int32_t threshold;
        std::vector<uint8_t> next;
        std::string transparent;
        std::vector<uint8_t> expected;
    } cases[] = {
        {"within and beyond", 6, {103, 96, 110, 100}, "", {100, 96, 110, 100}},
        {"no threshold", 0, {103, 96, 110, 100}, "", {103, 96, 110, 100}},
        {"just beyond", 5, {103, 97, 100, 100}, "", {103, 97, 100, 100}},
        {"transparent pixels alone", 6, {103, 103, 103, 103}, "otoo", {100, 103, 100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StillPixels still(c.threshold);
        Picture first = Row({100, 100, 100, 100});
        still.Steady(first);
        Picture next = Row(c.next, c.transparent);
        still.Steady(next);
        EXPECT_EQ(Reds(next), c.expected);
    }
}

// A colour creeping by 1 a frame holds until it is beyond the threshold of
// the kept colour, then moves at once; a picture of another size starts afresh.
TEST(StillPixelsTest, ADriftMovesOnceBeyondTheThresholdAndANewSizeStartsAfresh) {
    StillPixels still(4);
    std::vector<uint8_t> shown;
    for (uint8_t grey = 100; grey < 106; ++grey) {
        Picture picture = Row({grey, 50});
        still.Steady(picture);
        shown.push_back(Reds(picture)[0]);
    }
    EXPECT_EQ(shown, (std::vector<uint8_t>{100, 100, 100, 103, 103, 103}));
    Picture wider = Row({104, 51, 9});
    still.Steady(wider);
    EXPECT_EQ(Reds(wider), (std::vector<uint8_t>{104, 51, 9}));
}

}  // namespace
}  // namespace quorlan::cli
