// The reducer without memory: each allocation of a reduction failing in turn
// makes the operation that needed it answer its failure value (an empty
// palette record, never a degraded one), releases what it took, and leaves
// the workspace fit to reduce the same picture exactly as with memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/ColourReducer.h"
#include "tests/doubles/AllocationFaults.h"
#include "tests/reducer/RgbPicture.h"
#include "tests/support/FaultSweep.h"

namespace quorlan::testing {
namespace {

struct Reduction {
    int32_t failedOp = 0;  // the first operation that answered its failure value, 0 for none
    LogicalPalette palette = {};
    std::vector<uint8_t> indices;
};

// The operations in the GIF library's order, stopping where one fails, as it does.
Reduction Reduce(void* workspace, const RgbPicture& picture) {
    Reduction reduction;
    const int32_t width = static_cast<int32_t>(picture.width);
    for (uint32_t y = 0; y < picture.height; ++y) {
        if (ColourReducerOp5(picture.Row(y), width, workspace) == 0) {
            reduction.failedOp = 5;
            return reduction;
        }
    }
    uint8_t groups[kReducerMaxGroups * kReducerGroupRecordBytes];
    const int32_t groupCount = ColourReducerOp6(workspace, groups, kReducerMaxGroups);
    if (groupCount == 0) {
        reduction.failedOp = 6;
        return reduction;
    }
    if (ColourReducerOp7(workspace, &reduction.palette, groups, groupCount) == 0) {
        reduction.failedOp = 7;
        return reduction;
    }
    int32_t word = 0;
    std::memcpy(&word, workspace, sizeof word);
    const ReducerHandle map =
        ColourReducerOp10(1, reduction.palette.count, kReducerMapOntoPalette, word, &reduction.palette, 0, 0, 0,
                          width - 1, 0);
    if (map == 0) {
        reduction.failedOp = 10;
        return reduction;
    }
    reduction.indices.resize(picture.pixels.size() / 3);
    for (uint32_t y = 0; y < picture.height; ++y) {
        if (ColourReducerOp11(picture.Row(y), reduction.indices.data() + size_t{picture.width} * y, map) == 0) {
            reduction.failedOp = 11;
            break;
        }
    }
    ColourReducerOp12(map);
    return reduction;
}

// More distinct colours (72000) than the exact table holds, so the
// histogram's cells are taken too.
RgbPicture ManyColours() {
    RgbPicture picture{300, 240, {}};
    for (uint32_t i = 0; i < picture.width * picture.height; ++i) {
        const uint32_t colour = i * 2654435761u >> 8;
        picture.pixels.insert(picture.pixels.end(), {static_cast<uint8_t>(colour >> 16),
                                                     static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour)});
    }
    return picture;
}

bool SamePalette(const LogicalPalette& a, const LogicalPalette& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ReducerAllocation, EveryFailedAllocationIsReportedAndLeavesTheWorkspaceFit) {
    const RgbPicture picture = ManyColours();
    const int32_t asked = AllocationsAsked();
    const ReducerHandle cleanHandle = ColourReducerOp1();
    const Reduction clean = Reduce(ColourReducerOp2(cleanHandle), picture);
    ColourReducerOp4(cleanHandle);
    ColourReducerOp3(cleanHandle);
    const int32_t allocations = AllocationsAsked() - asked;
    ASSERT_EQ(clean.failedOp, 0);
    ASSERT_GT(clean.palette.count, 200);

    SweepFaults(
        [&](FaultAttempt& turn) {
            const int32_t live = LiveAllocations();
            FailNthAllocation(turn.n);
            const ReducerHandle handle = ColourReducerOp1();
            if (handle == 0) {
                FailNthAllocation(0);
                EXPECT_EQ(LiveAllocations(), live);
                return;
            }
            void* workspace = ColourReducerOp2(handle);
            ASSERT_NE(workspace, nullptr);
            const Reduction failed = Reduce(workspace, picture);
            FailNthAllocation(0);
            EXPECT_NE(failed.failedOp, 0) << "every allocation is needed";
            if (failed.failedOp == 7) {
                EXPECT_EQ(failed.palette.count, 0);
                EXPECT_TRUE(SamePalette(failed.palette, LogicalPalette{0x300, 0, {}}));
            }

            const Reduction again = Reduce(workspace, picture);
            EXPECT_EQ(again.failedOp, 0);
            EXPECT_TRUE(SamePalette(again.palette, clean.palette));
            EXPECT_EQ(again.indices, clean.indices);
            EXPECT_EQ(ColourReducerOp4(handle), 1);
            EXPECT_EQ(ColourReducerOp3(handle), 1);
            EXPECT_EQ(LiveAllocations(), live);
        },
        allocations);
}

}  // namespace
}  // namespace quorlan::testing
