/*
 * Checks how a written list of frame numbers and ranges becomes ascending frame numbers without
 * repeats, and how a bad list ends in a CliError with the usage status. Both list tests pass 10 as
 * the frame count, so 0 to 9 are the frames that exist.
 */
#include "cli/commands/FrameSelection.h"

#include <gtest/gtest.h>

#include "cli/support/CliError.h"

namespace quorlan::cli {
namespace {

struct GoodList {
    const char* list;
    std::vector<int32_t> frames;
};

// "3-5,4,0-1" names frame 4 twice and puts the lower range last, yet gives 0, 1, 3, 4, 5. "-1" is
// a range without a start, 0 to 1, and not a negative number.
TEST(FrameSelectionTest, ReadsNumbersAndRangesOpenAtEitherEndInOrderWithoutRepeats) {
    const GoodList cases[] = {
        {"0", {0}},
        {"9", {9}},
        {"0,3-5", {0, 3, 4, 5}},
        {"5,1,3", {1, 3, 5}},
        {"2-2", {2}},
        {"3-5,4,0-1", {0, 1, 3, 4, 5}},
        {"0-9", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"7-", {7, 8, 9}},
        {"-1", {0, 1}},
        {"-1,8-", {0, 1, 8, 9}},
    };
    for (const GoodList& c : cases) EXPECT_EQ(ParseFrameSelection(c.list, 10), c.frames) << c.list;
}

TEST(FrameSelectionTest, RefusesMalformedListsAndMissingFramesAsUsageErrors) {
    const struct {
        const char* list;
        const char* message;
    } cases[] = {
        {"", "'' is not a frame number"},
        {"a", "'a' is not a frame number"},
        {"1,", "'' is not a frame number"},
        {",1", "'' is not a frame number"},
        {"-", "'-' is not a frame number"},
        {"--1", "'--1' is not a frame number"},
        {"1-2-3", "'1-2-3' is not a frame number"},
        {"1 ,2", "'1 ' is not a frame number"},
        {"5-3", "the range '5-3' runs backwards"},
        {"10", "there is no frame 10; the file has 10 frames"},
        {"8-12", "there is no frame 12"},
        {"12-", "there is no frame 12"},
    };
    for (const auto& c : cases) {
        try {
            ParseFrameSelection(c.list, 10);
            // Reached when the call returns instead of throwing; it records the failure and lets
            // the loop go on to the next list.
            ADD_FAILURE() << "accepted '" << c.list << "'";
        } catch (const CliError& error) {
            EXPECT_EQ(error.Status(), kExitUsage) << c.list;
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(FrameSelectionTest, AllFramesCountsFromZero) {
    EXPECT_EQ(AllFrames(3), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(AllFrames(0).empty());
}

}  // namespace
}  // namespace quorlan::cli
