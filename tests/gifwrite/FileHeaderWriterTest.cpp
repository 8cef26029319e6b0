// WriteFileHeader: the bytes it writes, what it leaves in the context, the
// order of its calls and the pictures it refuses.
#include <gtest/gtest.h>

#include "tests/doubles/FileFaults.h"
#include "tests/gifwrite/WriterFixture.h"

namespace quorlan::testing {
namespace {

// The part of the loop extension that is the same for every count: 16 bytes. Two bytes of count,
// low byte first, and a zero terminator follow, 19 in all.
const Bytes kLoopExtensionLead = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 0x03, 0x01};

// One picture and what its header must give. fileBytes is 13 for the screen plus tableBytes, plus
// 19 with the loop extension: 13 + 768 + 19 = 800.
struct HeaderCase {
    const char* name;
    int32_t type;
    int32_t width;
    int32_t height;
    int32_t writeLoopExtension;
    Bytes screen;  // the 13 bytes of signature and logical screen descriptor
    size_t tableBytes;
    size_t fileBytes;
    int32_t bitsPerPixel;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class HeaderBytes : public WriterTest, public ::testing::WithParamInterface<HeaderCase> {};

// Checks the file piece by piece at offsets derived from tableBytes, then the context fields. The
// palette mode passed here matters to the true-colour case alone; the other types take their table
// from the host.
TEST_P(HeaderBytes, ScreenTableAndContext) {
    const HeaderCase& c = GetParam();
    source.type = c.type;
    source.width = c.width;
    source.height = c.height;
    ASSERT_EQ(WriteHeader(source, c.writeLoopExtension, 0, kPaletteFixed), 1);

    const Bytes file = ReadBytes(path);
    ASSERT_EQ(file.size(), c.fileBytes);
    EXPECT_EQ(Slice(file, 0, 13), c.screen);
    const Bytes table = Slice(file, 13, c.tableBytes);
    if (c.type == kImageTrueColour) {
        // Entry i is expected as i, i / 2, i / 3 in whole numbers, so entry 200 reads 200, 100,
        // 66.
        for (int i = 0; i < 256; ++i) EXPECT_EQ(Slice(table, 3 * i, 3), (Bytes{uint8_t(i), uint8_t(i / 2), uint8_t(i / 3)}));
    } else {
        EXPECT_EQ(table, HostTriples(static_cast<int>(c.tableBytes / 3)));
    }
    if (c.writeLoopExtension) {
        // The count passed above is 0, hence two zero bytes and then the terminator.
        EXPECT_EQ(Slice(file, 13 + c.tableBytes, 19), Join(kLoopExtensionLead, {0, 0, 0}));
    }

    EXPECT_EQ(ctx->width, c.width);
    EXPECT_EQ(ctx->height, c.height);
    EXPECT_EQ(ctx->frameNumber, 0);
    EXPECT_EQ(ctx->bitsPerPixel, c.bitsPerPixel);
    EXPECT_EQ(ctx->imageType, c.type);
    EXPECT_EQ(ctx->paletteBytes, static_cast<int32_t>(c.tableBytes));
}

// Sizes are stored low byte first, so 320 becomes 0x40, 0x01. The byte after them packs the table
// flag and bitsPerPixel - 1 twice: for 4 bits, 0x80 | 3 << 4 | 3 = 0xB3. The last two cases are
// the limits still accepted, 65535 and 0.
INSTANTIATE_TEST_SUITE_P(
    Pictures, HeaderBytes,
    ::testing::Values(
        HeaderCase{"Colours256", 4, 320, 200, 0, {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x40, 0x01, 0xC8, 0x00, 0xF7, 0, 0},
                   768, 781, 8},
        HeaderCase{"Colours256WithLoop", 4, 320, 200, 1,
                   {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x40, 0x01, 0xC8, 0x00, 0xF7, 0, 0}, 768, 800, 8},
        HeaderCase{"TwoColours", 1, 16, 16, 0, {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x10, 0x00, 0x10, 0x00, 0x80, 0, 0},
                   6, 19, 1},
        HeaderCase{"SixteenColours", 2, 5, 3, 0, {'G', 'I', 'F', '8', '9', 'a', 5, 0, 3, 0, 0xB3, 0, 0}, 48, 61, 4},
        HeaderCase{"OtherKindOf256", 8, 1, 1, 1, {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0xF7, 0, 0}, 768, 800, 8},
        HeaderCase{"TrueColour", 16, 2, 2, 0, {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0xF7, 0, 0}, 768, 781, 8},
        HeaderCase{"LargestScreen", 4, 65535, 65535, 0, {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0xF7, 0, 0},
                   768, 781, 8},
        HeaderCase{"EmptyScreen", 1, 0, 0, 0, {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0x80, 0, 0}, 6, 19, 1}),
    CaseName());

struct LoopCase {
    int32_t loopCount;
    Bytes written;
};

// Named by its count: printing the record's bytes would read its padding.
void PrintTo(const LoopCase& loop, std::ostream* out) { *out << "loop count " << loop.loopCount; }

class LoopCountBytes : public WriterTest, public ::testing::WithParamInterface<LoopCase> {};

// A two-colour picture keeps the table at 6 bytes, so the extension starts at 13 + 6 = 19, its
// count at 35, and the file ends at 38.
TEST_P(LoopCountBytes, LowSixteenBitsWritten) {
    source.type = kImageTwoColours;
    source.width = 1;
    source.height = 1;
    ASSERT_EQ(WriteHeader(source, 1, GetParam().loopCount), 1);
    const Bytes file = ReadBytes(path);
    ASSERT_EQ(file.size(), 38u);
    EXPECT_EQ(Slice(file, 19, 16), kLoopExtensionLead);
    EXPECT_EQ(Slice(file, 35, 3), Join(GetParam().written, {0x00}));
}

// 300 is 0x012C and goes out as 0x2C, 0x01. Counts outside 16 bits are cut rather than refused:
// 65541 leaves 5, and -1 leaves 0xFFFF.
INSTANTIATE_TEST_SUITE_P(Counts, LoopCountBytes,
                         ::testing::Values(LoopCase{0, {0x00, 0x00}}, LoopCase{300, {0x2C, 0x01}},
                                           LoopCase{-1, {0xFF, 0xFF}}, LoopCase{65536 + 5, {0x05, 0x00}}));

// The count 12345 must leave no trace when the extension is off: 13 + 48 = 61 bytes and nothing
// after them.
TEST_F(WriterTest, HeaderWithoutLoopExtensionEndsWithTheTable) {
    source.type = kImageSixteenColours;
    source.width = 4;
    source.height = 4;
    ASSERT_EQ(WriteHeader(source, 0, 12345), 1);
    const Bytes file = ReadBytes(path);
    ASSERT_EQ(file.size(), 61u);
    EXPECT_EQ(Slice(file, 13, 48), HostTriples(16));
}

TEST_F(WriterTest, HeaderAsksTypeThenSizeThenPalette) {
    source.type = kImage256Colours;
    source.width = 3;
    source.height = 2;
    ASSERT_EQ(WriteHeader(source), 1);
    EXPECT_EQ(Names(log), (std::vector<std::string>{"GetType", "GetSize", "GetPalette"}));
    EXPECT_EQ(ReducerOps(), (std::vector<int32_t>{1, 2}));  // the context's workspace only
}

// In the optimised mode the table comes from the pixels, so the log shows row requests and no
// GetPalette. Rows are numbered from the bottom, which makes row 2 the top one of three.
TEST_F(WriterTest, TrueColourHeaderReadsEveryRowFromTheTopAndKeepsTheMap) {
    ShowRedBytes(source, 3, 3, std::vector<uint8_t>(9, 1));
    ASSERT_EQ(WriteHeader(source, 0, 0, kPaletteOptimised), 1);
    EXPECT_EQ(log, (CallLog{{"GetType", {0, 0}}, {"GetSize", {0, 0}}, {"GetRow", {0, 0, 2}}, {"GetRow", {0, 0, 1}},
                            {"GetRow", {0, 0, 0}}}));
    // The first two operations are those a palette picture shows as well; the others come with the
    // true-colour path.
    EXPECT_EQ(ReducerOps(), (std::vector<int32_t>{1, 2, 5, 5, 5, 6, 7, 10}));
    // The map must outlive the call, held by the context, and there must be just one.
    EXPECT_NE(ctx->colourMap, 0u);
    EXPECT_EQ(LiveMaps(), 1);
    EXPECT_EQ(ReadBytes(path).size(), 781u);
}

// The first file, with its loop extension, 768-byte table and frame, is far longer than the second
// header. A size of exactly 13 + 6 = 19 therefore proves that the old contents were dropped and
// not merely overwritten at the front.
TEST_F(WriterTest, SecondHeaderStartsTheFileAfresh) {
    ShowIndices(source, kImage256Colours, 2, 2, {1, 2, 3, 4});
    ASSERT_EQ(WriteHeader(source, 1), 1);
    ASSERT_EQ(WriteFrame(source), 1);
    ASSERT_EQ(ctx->frameNumber, 1);

    source.type = kImageTwoColours;
    source.width = 9;
    source.height = 7;
    ASSERT_EQ(WriteHeader(source), 1);
    EXPECT_EQ(ReadBytes(path).size(), 19u);
    EXPECT_EQ(ctx->frameNumber, 0);
    EXPECT_EQ(ctx->width, 9);
    EXPECT_EQ(ctx->height, 7);
    EXPECT_EQ(ctx->bitsPerPixel, 1);
    EXPECT_EQ(ctx->imageType, kImageTwoColours);
}

// A failed create leaves the screen fields and the frame number of the earlier header in place,
// but not the palette: its size has already gone from 768 bytes to the 6 of the two-colour
// picture.
TEST_F(WriterTest, HeaderThatCannotCreateItsFileKeepsTheEarlierScreen) {
    source.type = kImage256Colours;
    source.width = 10;
    source.height = 20;
    ASSERT_EQ(WriteHeader(source), 1);
    ASSERT_EQ(WriteFrame(source), 1);

    source.type = kImageTwoColours;
    source.width = 30;
    const std::string missing = TempPath("no-such-folder/out.gif");
    // Called directly, to pass a path other than the fixture's.
    EXPECT_EQ(::WriteFileHeader(missing.c_str(), &source, 0, 0, supplied.data(), 0, ctx), 0);
    EXPECT_FALSE(FileExists(missing));
    EXPECT_EQ(ctx->width, 10);
    EXPECT_EQ(ctx->height, 20);
    EXPECT_EQ(ctx->frameNumber, 1);
    EXPECT_EQ(ctx->bitsPerPixel, 8);
    EXPECT_EQ(ctx->imageType, kImage256Colours);
    EXPECT_EQ(ctx->paletteBytes, 6);  // the preparation ran before the file was created
}

// Input alone, with no expected values, because every refusal must look the same from outside.
struct RefusedHeader {
    const char* name;
    int32_t type;
    int32_t width;
    int32_t height;
    int32_t paletteMode;
};

void PrintTo(const RefusedHeader& c, std::ostream* os) { *os << c.name; }

class HeaderRefusal : public WriterTest, public ::testing::WithParamInterface<RefusedHeader> {};

// A refusal has to come after the type and size are asked for and before anything is changed: no
// palette request, no reducer operation, no file opened.
TEST_P(HeaderRefusal, LeavesFileAndContextUntouched) {
    const RefusedHeader& c = GetParam();
    const Bytes existing = {'k', 'e', 'e', 'p', 0x00, 0x3B};
    WriteBytes(path, existing);
    // Marker values, so that a palette prepared before the refusal would show up in the checks
    // below.
    ctx->palette[0] = 0xAB;
    ctx->paletteBytes = 48;
    source.type = c.type;
    source.width = c.width;
    source.height = c.height;
    // The context's own set-up may already be in this list, so it is compared with itself and not
    // with an empty one.
    const std::vector<int32_t> opsBefore = ReducerOps();

    // Counting starts afresh here, so that the number of opens is that of the refused call alone.
    ResetFileFaults();
    EXPECT_EQ(WriteHeader(source, 1, 0, c.paletteMode), 0);
    EXPECT_EQ(FileCallCount(FileCall::kOpen), 0);
    EXPECT_EQ(ReadBytes(path), existing);
    EXPECT_EQ(Names(log), (std::vector<std::string>{"GetType", "GetSize"}));
    EXPECT_EQ(ReducerOps(), opsBefore);
    EXPECT_EQ(ctx->palette[0], 0xAB);
    EXPECT_EQ(ctx->paletteBytes, 48);
    EXPECT_EQ(ctx->width, 0);
    EXPECT_EQ(ctx->bitsPerPixel, 0);
}

// Sizes fail just outside 0 to 65535, on either side and for either dimension. The palette mode is
// checked for type 5 as well as for true colour.
INSTANTIATE_TEST_SUITE_P(
    Pictures, HeaderRefusal,
    ::testing::Values(RefusedHeader{"NegativeWidth", 4, -1, 10, 0}, RefusedHeader{"WidthOver16Bits", 4, 65536, 10, 0},
                      RefusedHeader{"NegativeHeight", 1, 10, -1, 0}, RefusedHeader{"HeightOver16Bits", 2, 10, 65536, 0},
                      RefusedHeader{"TrueColourUnknownMode", 16, 4, 4, 3},
                      RefusedHeader{"TrueColourNegativeMode", 16, 4, 4, -1},
                      RefusedHeader{"OtherCodeUnknownMode", 5, 4, 4, 7}),
    CaseName());

// Mode 99 would be refused for a true-colour picture; here the table still comes from the host,
// all 256 entries of it.
TEST_F(WriterTest, PalettePictureIgnoresThePaletteMode) {
    source.type = kImage256Colours;
    source.width = 4;
    source.height = 4;
    EXPECT_EQ(WriteHeader(source, 0, 0, 99), 1);
    EXPECT_EQ(Slice(ReadBytes(path), 13, 768), HostTriples(256));
}

}  // namespace
}  // namespace quorlan::testing
