// The writing exports given null where they must read: the call fails,
// writes nothing and leaves the file and the context as they were. A
// pointer that the call has no use for may be null.
#include <gtest/gtest.h>

#include "tests/doubles/FileFaults.h"
#include "tests/gifwrite/WriterFixture.h"

namespace quorlan::testing {
namespace {

struct NullCase {
    const char* name;
    bool nullPath;
    bool nullImage;
    bool nullPalette;  // suppliedPalette
    int32_t type;
    int32_t useGlobalPalette;  // frames only
    int32_t paletteMode;
    int32_t result;
};

void PrintTo(const NullCase& c, std::ostream* os) { *os << c.name; }

class NullPointers : public WriterTest, public ::testing::WithParamInterface<NullCase> {
protected:
    const char* Path() const { return GetParam().nullPath ? nullptr : path.c_str(); }
    ImageSource* Image() { return GetParam().nullImage ? nullptr : &source; }
    const uint8_t* Palette() const { return GetParam().nullPalette ? nullptr : supplied.data(); }

    // A refused call wrote nothing and left the file as it was.
    void ExpectNothingWritten(const Bytes& before) {
        EXPECT_EQ(FileCallCount(FileCall::kWrite), 0);
        EXPECT_EQ(FileCallCount(FileCall::kSetLength), 0);
        EXPECT_EQ(OpenHandleCount(), 0);
        EXPECT_EQ(ReadBytes(path), before);
    }
};

using NullInHeader = NullPointers;

// An earlier file at the path, and a context that wrote a header before.
TEST_P(NullInHeader, FailsBeforeTheFileOrLeavesNothingOut) {
    const NullCase& c = GetParam();
    ShowIndices(source, kImageTwoColours, 2, 2, {0, 1, 1, 0});
    ASSERT_EQ(WriteHeader(source), 1);
    const Bytes before = ReadBytes(path);
    const Bytes palette(ctx->palette, ctx->palette + ctx->paletteBytes);
    const size_t reducerCalls = ReducerCalls().size();
    source.type = c.type;
    ResetFileFaults();

    EXPECT_EQ(::WriteFileHeader(Path(), Image(), 0, c.paletteMode, Palette(), 1, ctx), c.result);
    if (c.result == 1) {
        EXPECT_EQ(ctx->imageType, c.type);
        return;
    }
    ExpectNothingWritten(before);
    EXPECT_EQ(FileCallCount(FileCall::kOpen), 0);  // the earlier file is not even emptied
    EXPECT_EQ(ReducerCalls().size(), reducerCalls);
    EXPECT_EQ(Bytes(ctx->palette, ctx->palette + ctx->paletteBytes), palette);
    EXPECT_EQ(ctx->imageType, kImageTwoColours);
    EXPECT_EQ(ctx->colourMap, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, NullInHeader,
    ::testing::Values(NullCase{"NullPath", true, false, false, kImage256Colours, 1, kPaletteOptimised, 0},
                      NullCase{"NullImage", false, true, false, kImage256Colours, 1, kPaletteOptimised, 0},
                      NullCase{"TrueColourSuppliedWithoutPalette", false, false, true, kImageTrueColour, 1,
                               kPaletteSupplied, 0},
                      // The supplied palette is read only for a true-colour picture in kPaletteSupplied.
                      NullCase{"PalettePictureSuppliedModeWithoutPalette", false, false, true, kImage256Colours, 1,
                               kPaletteSupplied, 1},
                      NullCase{"TrueColourOptimisedWithoutPalette", false, false, true, kImageTrueColour, 1,
                               kPaletteOptimised, 1},
                      NullCase{"TrueColourFixedWithoutPalette", false, false, true, kImageTrueColour, 1, kPaletteFixed,
                               1}),
    CaseName());

using NullInFrame = NullPointers;

// A true-colour screen of 4 x 4 on the supplied palette, one frame written.
TEST_P(NullInFrame, FailsBeforeTheFileOrWritesTheFrame) {
    const NullCase& c = GetParam();
    Bytes before;
    ASSERT_NO_FATAL_FAILURE(StartTrueColourFile(4, 9, kPaletteSupplied, &before));
    ResetFileFaults();

    EXPECT_EQ(::WriteAnimGIFframe(Path(), Image(), c.useGlobalPalette, 0, 0, 5, -1, c.paletteMode, Palette(),
                                  nullptr, ctx),
              c.result);
    if (c.result == 1) {
        EXPECT_EQ(ctx->frameNumber, 2);
        return;
    }
    ExpectNothingWritten(before);
    EXPECT_EQ(ctx->frameNumber, 1);
    EXPECT_EQ(LiveWorkspaces(), 1);
    EXPECT_EQ(LiveMaps(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, NullInFrame,
    ::testing::Values(NullCase{"NullPath", true, false, false, kImageTrueColour, 1, kPaletteOptimised, 0},
                      NullCase{"NullImage", false, true, false, kImageTrueColour, 1, kPaletteOptimised, 0},
                      NullCase{"LocalSuppliedWithoutPalette", false, false, true, kImageTrueColour, 0,
                               kPaletteSupplied, 0},
                      // On the global table the frame reads no palette of its own.
                      NullCase{"GlobalSuppliedWithoutPalette", false, false, true, kImageTrueColour, 1,
                               kPaletteSupplied, 1},
                      NullCase{"LocalFixedWithoutPalette", false, false, true, kImageTrueColour, 0, kPaletteFixed,
                               1}),
    CaseName());

}  // namespace
}  // namespace quorlan::testing
