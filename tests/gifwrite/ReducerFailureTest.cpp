// The writing exports when a reducer operation answers its failure value:
// the export answers 0, leaves the file as it was, keeps the context's own
// reducer objects and releases the ones it made, and the same call succeeds
// once the reducer works again.
#include <gtest/gtest.h>

#include "tests/doubles/FileFaults.h"
#include "tests/gifwrite/WriterFixture.h"

namespace quorlan::testing {
namespace {

constexpr int kWidth = 3;
constexpr int kHeight = 2;

struct HeaderFailure {
    const char* name;
    int32_t failingOp;
    int32_t paletteMode;
};

void PrintTo(const HeaderFailure& c, std::ostream* os) { *os << c.name; }

class HeaderReducerFailure : public WriterTest, public ::testing::WithParamInterface<HeaderFailure> {};

// The palette is prepared before the file is created, so none is.
TEST_P(HeaderReducerFailure, FailsBeforeTheFileIsCreated) {
    const HeaderFailure& c = GetParam();
    ShowRedBytes(source, kWidth, kHeight, {1, 2, 3, 4, 5, 6});
    FailReducerOp(c.failingOp);
    EXPECT_EQ(WriteHeader(source, 0, 0, c.paletteMode), 0);
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(ctx->colourMap, 0u);
    EXPECT_EQ(LiveMaps(), 0);
    EXPECT_EQ(LiveWorkspaces(), 1);
    EXPECT_EQ(OpenHandleCount(), 0);

    FailReducerOp(0);
    EXPECT_EQ(WriteHeader(source, 0, 0, c.paletteMode), 1);
    EXPECT_EQ(LiveMaps(), 1);
}

INSTANTIATE_TEST_SUITE_P(Ops, HeaderReducerFailure,
                         ::testing::Values(HeaderFailure{"RowNotAdded", 5, kPaletteOptimised},
                                           HeaderFailure{"NoGroups", 6, kPaletteOptimised},
                                           HeaderFailure{"NoPalette", 7, kPaletteOptimised},
                                           HeaderFailure{"NoMapOfDerivedPalette", 10, kPaletteOptimised},
                                           HeaderFailure{"NoMapOfFixedPalette", 10, kPaletteFixed},
                                           HeaderFailure{"NoMapOfSuppliedPalette", 10, kPaletteSupplied}),
                         CaseName());

struct FrameFailure {
    const char* name;
    int32_t failingOp;
    int32_t useGlobalPalette;
    int32_t paletteMode;
    bool writesBeforeFailing;  // whether any of the frame reaches the file before the reducer fails
};

void PrintTo(const FrameFailure& c, std::ostream* os) { *os << c.name; }

class FrameReducerFailure : public WriterTest, public ::testing::WithParamInterface<FrameFailure> {};

// The second frame, so that the trailer must come back too.
TEST_P(FrameReducerFailure, FailsAndLeavesTheFileAsItWas) {
    const FrameFailure& c = GetParam();
    ShowRedBytes(source, kWidth, kHeight, {1, 2, 3, 4, 5, 6});
    ASSERT_EQ(WriteHeader(source, 0, 0, kPaletteFixed), 1);
    ASSERT_EQ(WriteFrame(source), 1);
    const Bytes before = ReadBytes(path);
    FrameArgs args;
    args.useGlobalPalette = c.useGlobalPalette;
    args.paletteMode = c.paletteMode;
    args.suppliedPalette = supplied.data();

    ResetFileFaults();
    FailReducerOp(c.failingOp);
    EXPECT_EQ(WriteFrame(source, args), 0);
    EXPECT_EQ(FileCallCount(FileCall::kWrite) != 0, c.writesBeforeFailing);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(ctx->frameNumber, 1);
    EXPECT_EQ(LiveWorkspaces(), 1);
    EXPECT_EQ(LiveMaps(), 1);
    EXPECT_EQ(OpenHandleCount(), 0);

    FailReducerOp(0);
    EXPECT_EQ(WriteFrame(source, args), 1);
    EXPECT_EQ(ctx->frameNumber, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Ops, FrameReducerFailure,
    ::testing::Values(FrameFailure{"NoWorkspaceOnGlobalTable", 1, 1, kPaletteOptimised, false},
                      FrameFailure{"NoWorkspaceAddressOnGlobalTable", 2, 1, kPaletteOptimised, false},
                      FrameFailure{"NoWorkspaceOnLocalTable", 1, 0, kPaletteOptimised, false},
                      FrameFailure{"RowNotAdded", 5, 0, kPaletteOptimised, true},
                      FrameFailure{"NoGroups", 6, 0, kPaletteOptimised, true},
                      FrameFailure{"NoPalette", 7, 0, kPaletteOptimised, true},
                      FrameFailure{"NoMapOfDerivedPalette", 10, 0, kPaletteOptimised, true},
                      FrameFailure{"NoMapOfFixedPalette", 10, 0, kPaletteFixed, true},
                      FrameFailure{"NoMapOfSuppliedPalette", 10, 0, kPaletteSupplied, true},
                      FrameFailure{"RowNotConvertedOnGlobalTable", 11, 1, kPaletteOptimised, true},
                      FrameFailure{"RowNotConvertedOnLocalTable", 11, 0, kPaletteFixed, true}),
    CaseName());

}  // namespace
}  // namespace quorlan::testing
