// WriteAnimGIFframe: the blocks it writes, where it writes them, the rows it
// codes, the order of its calls, cancelling and the frames it refuses.
#include <gtest/gtest.h>

#include <climits>
#include <iterator>

#include "tests/doubles/FileFaults.h"
#include "tests/gifwrite/ReadBack.h"
#include "tests/gifwrite/WriterFixture.h"

namespace quorlan::testing {
namespace {

// The 6 signature bytes, the 7-byte screen descriptor and 256 colours of 3 bytes: 6 + 7 + 768 =
// 781. Without a loop extension this is also the offset of the first frame's graphic control
// extension, so the tests below add small offsets to it.
constexpr size_t kHeader256 = 781;  // screen descriptor and a 768-byte table
// The same 13 leading bytes with a table of two colours: 13 + 2 * 3 = 19.
constexpr size_t kHeaderTwoColours = 19;
// Introducer, label and size byte (3), the 11-byte application name, then a 3-byte sub-block with
// its size byte and the terminator (5): 3 + 11 + 5 = 19. It stands between the global table and
// the first frame, so offsets into a looping file add it to kHeader256.
constexpr size_t kLoopExtensionBytes = 19;

// One frame's delay and transparent index with the whole 8-byte graphic control extension they
// must give: introducer, label, size 4, packed byte, delay low byte first, transparent index,
// terminator.
struct ControlCase {
    int32_t delay;
    int32_t transparentIndex;
    Bytes written;
};

class ControlExtensionBytes : public WriterTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlExtensionBytes, DelayAndTransparency) {
    ShowIndices(source, kImage256Colours, 1, 1, {0});
    ASSERT_EQ(WriteHeader(source), 1);
    FrameArgs args;
    args.delay = GetParam().delay;
    args.transparentIndex = GetParam().transparentIndex;
    ASSERT_EQ(WriteFrame(source, args), 1);
    EXPECT_EQ(Slice(ReadBytes(path), kHeader256, 8), GetParam().written);
}

// The packed byte is 0x0C, disposal 3 shifted left by 2, and bit 0 is added only for an index from
// 0 to 255. The index byte keeps the low 8 bits in either case: -1 gives 0xFF and 256 gives 0x00,
// both with the flag clear. The delay keeps its low 16 bits: 300 is 0x012C, written 2C 01, and
// 65536 + 7 is written 07 00.
INSTANTIATE_TEST_SUITE_P(
    Frames, ControlExtensionBytes,
    ::testing::Values(ControlCase{10, -1, {0x21, 0xF9, 0x04, 0x0C, 0x0A, 0x00, 0xFF, 0x00}},
                      ControlCase{300, 5, {0x21, 0xF9, 0x04, 0x0D, 0x2C, 0x01, 0x05, 0x00}},
                      ControlCase{0, 256, {0x21, 0xF9, 0x04, 0x0C, 0x00, 0x00, 0x00, 0x00}},
                      ControlCase{0, 0, {0x21, 0xF9, 0x04, 0x0D, 0x00, 0x00, 0x00, 0x00}},
                      ControlCase{65536 + 7, 255, {0x21, 0xF9, 0x04, 0x0D, 0x07, 0x00, 0xFF, 0x00}}));

// What one image type and palette choice must give in the file. localTableBytes is 0 when the
// frame uses the global table, and then the minimum code size follows the descriptor directly.
struct DescriptorCase {
    const char* name;
    int32_t type;
    int32_t useGlobalPalette;
    int32_t left;
    Bytes descriptor;
    size_t localTableBytes;
    uint8_t minCodeSize;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case is reported by
// its name and not as a dump of the struct's bytes.
void PrintTo(const DescriptorCase& c, std::ostream* os) { *os << c.name; }

class DescriptorBytes : public WriterTest, public ::testing::WithParamInterface<DescriptorCase> {};

TEST_P(DescriptorBytes, DescriptorTableAndCodeSize) {
    const DescriptorCase& c = GetParam();
    ShowIndices(source, c.type, 2, 2, {1, 0, 0, 1});
    ASSERT_EQ(WriteHeader(source), 1);
    // The header's length depends on the image type, so it is measured, not taken from a constant.
    // A first frame is appended after it, and its 8-byte control extension comes before the
    // descriptor.
    const size_t start = ReadBytes(path).size() + 8;
    FrameArgs args;
    args.useGlobalPalette = c.useGlobalPalette;
    args.left = c.left;
    args.top = 4;
    ASSERT_EQ(WriteFrame(source, args), 1);
    const Bytes file = ReadBytes(path);
    EXPECT_EQ(Slice(file, start, 10), c.descriptor);
    // Three bytes a colour, so 6, 48 and 768 bytes are 2, 16 and 256 entries. With 0 bytes both
    // sides are empty, and the check holds for a frame on the global table.
    EXPECT_EQ(Slice(file, start + 10, c.localTableBytes), HostTriples(static_cast<int>(c.localTableBytes / 3)));
    EXPECT_EQ(file.at(start + 10 + c.localTableBytes), c.minCodeSize);
}

// In the descriptor's last byte, 0x80 marks a local table and the low three bits n stand for
// 2^(n+1) entries: 0x83 is a local table of 16. The size bits are written for frames on the global
// table too, as 0x07 and 0x03 show. Two colours still get a minimum code size of 2, the least GIF
// allows. A left of 65536 + 3 is written as its low 16 bits, 03 00.
INSTANTIATE_TEST_SUITE_P(
    Frames, DescriptorBytes,
    ::testing::Values(
        DescriptorCase{"Global256", 4, 1, 3, {0x2C, 0x03, 0x00, 0x04, 0x00, 0x02, 0x00, 0x02, 0x00, 0x07}, 0, 0x08},
        DescriptorCase{"LocalTwoColours", 1, 0, 3, {0x2C, 0x03, 0x00, 0x04, 0x00, 0x02, 0x00, 0x02, 0x00, 0x80}, 6, 0x02},
        DescriptorCase{"GlobalTwoColours", 1, 1, 3, {0x2C, 0x03, 0x00, 0x04, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00}, 0,
                       0x02},
        DescriptorCase{"LocalSixteen", 2, 0, 3, {0x2C, 0x03, 0x00, 0x04, 0x00, 0x02, 0x00, 0x02, 0x00, 0x83}, 48, 0x04},
        DescriptorCase{"GlobalSixteen", 2, 1, 3, {0x2C, 0x03, 0x00, 0x04, 0x00, 0x02, 0x00, 0x02, 0x00, 0x03}, 0, 0x04},
        DescriptorCase{"Local256OtherKind", 8, 0, 3, {0x2C, 0x03, 0x00, 0x04, 0x00, 0x02, 0x00, 0x02, 0x00, 0x87}, 768,
                       0x08},
        DescriptorCase{"LeftLow16Bits", 4, 1, 65536 + 3, {0x2C, 0x03, 0x00, 0x04, 0x00, 0x02, 0x00, 0x02, 0x00, 0x07}, 0,
                       0x08}),
    CaseName());

struct DisposalCase {
    int32_t disposal;
    int32_t transparentIndex;
    uint8_t packed;
};

// The packed byte is disposal << 2 plus the transparency flag; giflib reads
// back the disposal and the transparent colour.
TEST_F(WriterTest, DisposalSetOnTheContextGoesIntoTheFramesWrittenAfter) {
    // Each disposal is paired with one index that sets the flag and one that does not. For {2,
    // 255} the byte is 2 << 2 = 0x08 plus 1, so 0x09; for {2, 256} the index does not fit a byte
    // and 0x08 stays.
    const DisposalCase cases[] = {
        {0, -1, 0x00}, {0, 7, 0x01}, {1, -1, 0x04}, {1, 0, 0x05},
        {2, 255, 0x09}, {2, 256, 0x08}, {3, -1, 0x0C}, {3, 9, 0x0D},
    };
    ShowIndices(source, kImage256Colours, 1, 1, {0});
    ASSERT_EQ(WriteHeader(source), 1);
    // Holds the file's length before the frame about to be written, from which the frame's place
    // is worked out; it is brought up to date at the end of each pass.
    size_t start = ReadBytes(path).size();
    for (const DisposalCase& c : cases) {
        ASSERT_EQ(SetFrameDisposal(c.disposal, ctx), 1) << c.disposal;
        FrameArgs args;
        args.transparentIndex = c.transparentIndex;
        ASSERT_EQ(WriteFrame(source, args), 1) << c.disposal;
        const Bytes file = ReadBytes(path);
        // The length equals kHeader256 only before the first frame, when the file has no trailer
        // yet and the frame is appended. After that the last byte is the trailer, which the new
        // frame overwrites, so its control extension starts one byte earlier.
        const size_t control = start == kHeader256 ? start : start - 1;  // over the old trailer
        EXPECT_EQ(Slice(file, control, 4), (Bytes{0x21, 0xF9, 0x04, c.packed})) << c.disposal;
        start = file.size();
    }
    const DecodedGif gif = ReadBack(path);
    ASSERT_TRUE(gif.ok) << gif.error;
    ASSERT_EQ(gif.frames.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_TRUE(gif.frames[i].hasControl) << i;
        EXPECT_EQ(gif.frames[i].disposal, cases[i].disposal) << i;
        // The read-back gives -1 for a frame with the transparency flag clear, so both -1 and 256
        // are expected to come back as -1.
        const int32_t index = cases[i].transparentIndex;
        EXPECT_EQ(gif.frames[i].transparentIndex, index >= 0 && index <= 255 ? index : -1) << i;
    }
}

TEST_F(WriterTest, DisposalOutsideZeroToThreeIsRefusedAndChangesNothing) {
    ASSERT_EQ(SetFrameDisposal(1, ctx), 1);
    // The disposal was set to 1 just before, which is not the default of 3. A refused value that
    // was stored, or that put the default back, would therefore show in the packed byte read at
    // the end.
    for (int32_t refused : {-1, 4, 7, 8, INT32_MIN, INT32_MAX}) EXPECT_EQ(SetFrameDisposal(refused, ctx), 0) << refused;
    EXPECT_EQ(SetFrameDisposal(2, nullptr), 0);
    ShowIndices(source, kImage256Colours, 1, 1, {0});
    ASSERT_EQ(WriteHeader(source), 1);
    ASSERT_EQ(WriteFrame(source), 1);
    // Offset 3 in the control extension is the packed byte: disposal 1 shifted left by 2, with no
    // transparent index, is 0x04.
    EXPECT_EQ(ReadBytes(path).at(kHeader256 + 3), 0x04);
}

// Setting the disposal a new context starts with writes the same file, byte
// for byte, as never setting it; so does a new file header on the context.
TEST_F(WriterTest, DisposalThreeIsTheDefaultAndOutlivesANewFileHeader) {
    ShowIndices(source, kImage256Colours, 3, 2, {1, 2, 3, 4, 5, 6});
    ASSERT_EQ(WriteHeader(source, 1, 0), 1);
    ASSERT_EQ(WriteFrame(source), 1);
    const Bytes unset = ReadBytes(path);
    ASSERT_EQ(unset.at(kHeader256 + kLoopExtensionBytes + 3), 0x0C);
    // Moving to 0 first makes the next call a real change back to 3. Setting 3 directly on a
    // context that already holds it would prove nothing about the setter.
    ASSERT_EQ(SetFrameDisposal(0, ctx), 1);
    ASSERT_EQ(SetFrameDisposal(3, ctx), 1);
    ASSERT_EQ(WriteHeader(source, 1, 0), 1);
    ASSERT_EQ(WriteFrame(source), 1);
    EXPECT_EQ(ReadBytes(path), unset);
    ASSERT_EQ(SetFrameDisposal(2, ctx), 1);
    ASSERT_EQ(WriteHeader(source, 1, 0), 1);
    // The header was written after the disposal was set to 2, so 2 << 2 = 0x08 in the frame shows
    // that a new header does not put the default back.
    ASSERT_EQ(WriteFrame(source), 1);
    EXPECT_EQ(ReadBytes(path).at(kHeader256 + kLoopExtensionBytes + 3), 0x08);
}

TEST_F(WriterTest, FirstFrameAppendsAndLaterFramesReplaceTheTrailer) {
    ShowIndices(source, kImage256Colours, 3, 2, {1, 2, 3, 4, 5, 6});
    ASSERT_EQ(WriteHeader(source, 1, 0), 1);
    Bytes before = ReadBytes(path);
    for (int frame = 0; frame < 3; ++frame) {
        // The frame number serves as the seed, so the frames hold different pixels while each run
        // of the test writes the same file.
        ShowIndices(source, kImage256Colours, 3, 2, RandomIndices(3, 2, 256, frame));
        ASSERT_EQ(WriteFrame(source), 1) << frame;
        EXPECT_EQ(ctx->frameNumber, frame + 1);
        const Bytes after = ReadBytes(path);
        // Frame 0 keeps every header byte; a later frame starts on the old trailer.
        const size_t kept = frame == 0 ? before.size() : before.size() - 1;
        EXPECT_EQ(Slice(after, 0, kept), Slice(before, 0, kept));
        EXPECT_EQ(after.at(kept), 0x21);
        // The zero ends the image data's sub-blocks and 0x3B is the trailer. Each frame writes a
        // new trailer, so the file is a complete GIF after every call and can be decoded inside
        // the loop.
        EXPECT_EQ(Slice(after, after.size() - 2, 2), (Bytes{0x00, 0x3B}));
        const DecodedGif gif = ReadBack(path);
        ASSERT_TRUE(gif.ok) << gif.error;
        EXPECT_EQ(gif.frames.size(), static_cast<size_t>(frame + 1));
        before = after;
    }
}

struct EndingCase {
    const char* name;
    int keep;        // bytes of the written file kept, counted back from its end (0: all of it)
    Bytes appended;  // then added at its end
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class NotEndingInTrailer : public WriterTest, public ::testing::WithParamInterface<EndingCase> {};

// A later frame goes over the trailer; a file that ends in anything else is
// refused before the host is asked for anything, and stays byte for byte.
TEST_P(NotEndingInTrailer, RefusesTheFrameAndLeavesTheFile) {
    const EndingCase& c = GetParam();
    ShowIndices(source, kImage256Colours, 3, 2, {1, 2, 3, 4, 5, 6});
    ASSERT_EQ(WriteHeader(source), 1);
    ASSERT_EQ(WriteFrame(source), 1);
    Bytes file = ReadBytes(path);
    // keep is the number of bytes dropped from the end: 0 leaves the whole file, 1 takes off just
    // the trailer. TrailerReplaced thus drops 0x3B and then adds 0x3A, which leaves the length as
    // it was.
    file.resize(file.size() - static_cast<size_t>(c.keep));
    file.insert(file.end(), c.appended.begin(), c.appended.end());
    WriteBytes(path, file);
    // Writing the header and the first frame has already filled the log and the file counters.
    // Both are cleared so that the checks below speak of the refused call alone.
    log.clear();
    ResetFileFaults();

    EXPECT_EQ(WriteFrame(source), 0);
    EXPECT_EQ(ReadBytes(path), file);
    EXPECT_EQ(ctx->frameNumber, 1);
    EXPECT_EQ(FileCallCount(FileCall::kWrite), 0);
    EXPECT_EQ(OpenHandleCount(), 0);
    EXPECT_TRUE(log.empty());
}

// The first two cases still hold a trailer, but not as the last byte, and are refused all the
// same. With the trailer cut, the file ends in the zero that closes the image data.
INSTANTIATE_TEST_SUITE_P(Endings, NotEndingInTrailer,
                         ::testing::Values(EndingCase{"NewlineAfterTrailer", 0, {0x0A}},
                                           EndingCase{"TrailerThenNul", 0, {0x00}},
                                           EndingCase{"TrailerCut", 1, {}},
                                           EndingCase{"TrailerReplaced", 1, {0x3A}}),
                         CaseName());

TEST_F(WriterTest, EmptiedFileGetsNoLaterFrame) {
    ShowIndices(source, kImage256Colours, 1, 1, {0});
    ASSERT_EQ(WriteHeader(source), 1);
    ASSERT_EQ(WriteFrame(source), 1);
    // The context still counts one frame, so the next one is a later frame and needs a trailer to
    // go over. An empty file has no last byte at all, and the frame must not be appended as if it
    // were the first.
    WriteBytes(path, Bytes());
    EXPECT_EQ(WriteFrame(source), 0);
    EXPECT_TRUE(ReadBytes(path).empty());
    EXPECT_EQ(ctx->frameNumber, 1);
}

struct UnpackCase {
    const char* name;
    int32_t type;
    int width;
    int height;
    int colours;
};

void PrintTo(const UnpackCase& c, std::ostream* os) { *os << c.name; }

class RowUnpacking : public WriterTest, public ::testing::WithParamInterface<UnpackCase> {};

// The read-back sees exactly the indices the host rows held, in top-down order.
TEST_P(RowUnpacking, IndicesComeBackExactly) {
    const UnpackCase& c = GetParam();
    const std::vector<uint8_t> indices = RandomIndices(c.width, c.height, c.colours, 7);
    ShowIndices(source, c.type, c.width, c.height, indices);
    ASSERT_EQ(WriteHeader(source), 1);
    ASSERT_EQ(WriteFrame(source), 1);
    const DecodedGif gif = ReadBack(path);
    ASSERT_TRUE(gif.ok) << gif.error;
    ASSERT_EQ(gif.frames.size(), 1u);
    EXPECT_EQ(gif.frames[0].indices, indices);
}

// The widths fill the last byte of a row to different degrees. At one bit a pixel, 8 fills one
// byte, 9 uses one bit of a second and 13 uses five. At four bits, 3 and 17 leave the last low
// nibble over. Heights above 1 make a wrong row order visible.
INSTANTIATE_TEST_SUITE_P(Layouts, RowUnpacking,
                         ::testing::Values(UnpackCase{"OneBitNine", 1, 9, 3, 2}, UnpackCase{"OneBitThirteen", 1, 13, 5, 2},
                                           UnpackCase{"OneBitEight", 1, 8, 2, 2},
                                           UnpackCase{"FourBitThree", 2, 3, 4, 16}, UnpackCase{"FourBitOne", 2, 1, 2, 16},
                                           UnpackCase{"FourBitSeventeen", 2, 17, 3, 16},
                                           UnpackCase{"EightBitSeven", 4, 7, 3, 256},
                                           UnpackCase{"EightBitOtherKind", 8, 33, 2, 256}),
                         CaseName());

TEST_F(WriterTest, OddFourBitWidthTakesLastPixelFromHighNibble) {
    // This sets the type and the 3 x 1 size; the rows it would supply are replaced on the next
    // line. Byte 0x12 gives pixels 1 and 2, and the high nibble of 0x3F gives 3.
    ShowIndices(source, kImageSixteenColours, 3, 1, {0});
    source.rowBytes = [](int32_t) { return Bytes{0x12, 0x3F}; };  // the low nibble 0xF is not a pixel
    ASSERT_EQ(WriteHeader(source), 1);
    ASSERT_EQ(WriteFrame(source), 1);
    const DecodedGif gif = ReadBack(path);
    ASSERT_TRUE(gif.ok) << gif.error;
    EXPECT_EQ(gif.frames.at(0).indices, (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(WriterTest, NarrowerFrameOnWiderScreenCodesOnlyItsOwnWidth) {
    ShowIndices(source, kImage256Colours, 10, 4, RandomIndices(10, 4, 256, 1));
    ASSERT_EQ(WriteHeader(source), 1);
    const std::vector<uint8_t> indices = RandomIndices(3, 2, 256, 2);
    // The screen keeps the 10 x 4 size of the header while the source now shows a 3 x 2 frame. At
    // left 5 and top 1 it ends at column 8 and row 3, inside the screen.
    ShowIndices(source, kImage256Colours, 3, 2, indices);
    FrameArgs args;
    args.left = 5;
    args.top = 1;
    ASSERT_EQ(WriteFrame(source, args), 1);
    const DecodedGif gif = ReadBack(path);
    ASSERT_TRUE(gif.ok) << gif.error;
    const DecodedFrame& frame = gif.frames.at(0);
    EXPECT_EQ(frame.left, 5);
    EXPECT_EQ(frame.top, 1);
    EXPECT_EQ(frame.width, 3);
    EXPECT_EQ(frame.height, 2);
    EXPECT_EQ(frame.indices, indices);
    EXPECT_EQ(frame.disposal, 3);
    EXPECT_FALSE(frame.interlaced);
}

TEST_F(WriterTest, PaletteFrameCallOrder) {
    ShowIndices(source, kImageSixteenColours, 3, 2, {1, 2, 3, 4, 5, 6});
    ASSERT_EQ(WriteHeader(source), 1);
    log.clear();
    const size_t opsBefore = ReducerOps().size();
    RecordingProgress progress(log);
    FrameArgs args;
    args.useGlobalPalette = 0;
    args.progress = &progress;
    ASSERT_EQ(WriteFrame(source, args), 1);
    // Rows are fetched from the highest number down, because host row 0 is the bottom one and GIF
    // stores the top row first. Step counts upwards and follows its row. The palette is asked for
    // before Begin, since the local table comes before the image data.
    EXPECT_EQ(log, (CallLog{{"GetSize", {0, 0}},
                            {"GetType", {0, 0}},
                            {"GetPalette", {0, 0}},
                            {"Begin", {}},
                            {"GetRow", {0, 0, 1}},
                            {"Step", {0, 2}},
                            {"GetRow", {0, 0, 0}},
                            {"Step", {1, 2}},
                            {"End", {}}}));
    const std::vector<ReducerCall> calls(ReducerCalls().begin() + static_cast<std::ptrdiff_t>(opsBefore),
                                         ReducerCalls().end());
    // A palette image's indices are coded as they are, so op 11, which the true-colour tests below
    // see once for each row, is absent here.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].op, 1);
    EXPECT_EQ(calls[1].op, 2);
    EXPECT_EQ(calls[2].op, 4);
    EXPECT_EQ(calls[3].op, 3);
    EXPECT_EQ(calls[2].args, calls[1].args);  // the frame's own workspace
    EXPECT_EQ(calls[3].args, calls[1].args);
    EXPECT_EQ(LiveWorkspaces(), 1);  // the context's
}

// The reducer calls after the header.
std::vector<ReducerCall> CallsSince(size_t start) {
    // When start equals the present number of calls the result is empty, which is how the tests of
    // refused frames show that the reducer was not used.
    return std::vector<ReducerCall>(ReducerCalls().begin() + static_cast<std::ptrdiff_t>(start), ReducerCalls().end());
}

TEST_F(WriterTest, TrueColourLocalTableMakesAndReleasesItsOwnMap) {
    const std::vector<uint8_t> red = {10, 11, 12, 13, 14, 15};
    ShowRedBytes(source, 3, 2, red);
    ASSERT_EQ(WriteHeader(source, 0, 0, kPaletteFixed), 1);
    const ReducerHandle globalMap = ctx->colourMap;
    log.clear();
    const size_t start = ReducerCalls().size();
    RecordingProgress progress(log);
    FrameArgs args;
    args.useGlobalPalette = 0;
    args.paletteMode = kPaletteOptimised;
    args.progress = &progress;
    ASSERT_EQ(WriteFrame(source, args), 1);

    // The optimised palette needs all the pixels before the table can be written, so both rows are
    // fetched once before Begin and again while they are coded. GetPalette is not called for a
    // true-colour source.
    EXPECT_EQ(Names(log), (std::vector<std::string>{"GetSize", "GetType", "GetRow", "GetRow", "Begin", "GetRow", "Step",
                                                    "GetRow", "Step", "End"}));
    const std::vector<ReducerCall> calls = CallsSince(start);
    // The indices used below follow this order: calls[1] carries the workspace, calls[2] and
    // calls[3] take one row each for the statistics, calls[6] goes with the frame's own map,
    // calls[7] and calls[8] map one row each, calls[9] and calls[10] give the workspace back and
    // calls[11] releases the map.
    ASSERT_EQ(ReducerOpsOf(calls), (std::vector<int32_t>{1, 2, 5, 5, 6, 7, 10, 11, 11, 4, 3, 12}));
    const int64_t workspace = calls[0 + 1].args[0];
    EXPECT_EQ(calls[9].args[0], workspace);
    EXPECT_EQ(calls[10].args[0], workspace);
    EXPECT_NE(calls[2].args[2], reinterpret_cast<int64_t>(ctx->histogram));  // statistics of the frame's workspace
    EXPECT_EQ(calls[6].args[8], 2);                                           // width - 1 of the frame
    const int64_t frameMap = calls[11].args[0];
    EXPECT_EQ(calls[7].args[2], frameMap);
    EXPECT_EQ(calls[8].args[2], frameMap);
    EXPECT_NE(frameMap, static_cast<int64_t>(globalMap));
    EXPECT_EQ(ctx->colourMap, globalMap);
    // Only the header's map and the context's workspace are still held, so the frame gave back
    // both of its own.
    EXPECT_EQ(LiveMaps(), 1);
    EXPECT_EQ(LiveWorkspaces(), 1);

    // The double maps each pixel to its red byte modulo the 40 derived colours.
    const DecodedGif gif = ReadBack(path);
    ASSERT_TRUE(gif.ok) << gif.error;
    // The red bytes 10 to 15 are all below 40, so the modulo leaves them as they are and the
    // decoded indices equal the source bytes.
    EXPECT_EQ(gif.frames.at(0).indices, red);
    ASSERT_EQ(gif.frames[0].localTable.size(), 768u);
    EXPECT_EQ(Slice(gif.frames[0].localTable, 0, 3), (Bytes{200, 0, 0}));
}

TEST_F(WriterTest, TrueColourOnGlobalTableUsesTheHeadersMap) {
    const std::vector<uint8_t> red = {0, 100, 215, 216, 250, 7};
    ShowRedBytes(source, 3, 2, red);
    ASSERT_EQ(WriteHeader(source, 0, 0, kPaletteFixed), 1);
    const size_t start = ReducerCalls().size();
    FrameArgs args;
    // The same mode with a local table is refused, as the LocalUnknownMode case of FrameRefusal
    // shows.
    args.paletteMode = 3;  // not looked at on the global table
    ASSERT_EQ(WriteFrame(source, args), 1);
    const std::vector<ReducerCall> calls = CallsSince(start);
    // Neither op 10 nor op 12 appears: the frame makes no map and must not release the one it
    // borrows from the context.
    ASSERT_EQ(ReducerOpsOf(calls), (std::vector<int32_t>{1, 2, 11, 11, 4, 3}));
    EXPECT_EQ(calls[2].args[2], static_cast<int64_t>(ctx->colourMap));
    EXPECT_EQ(calls[3].args[2], static_cast<int64_t>(ctx->colourMap));
    const DecodedGif gif = ReadBack(path);
    ASSERT_TRUE(gif.ok) << gif.error;
    // The fixed table has 216 colours and the double takes the red byte modulo that number: 215
    // stays, 216 becomes 0 and 250 becomes 34.
    EXPECT_EQ(gif.frames.at(0).indices, (std::vector<uint8_t>{0, 100, 215, 0, 34, 7}));
}

// The header's map may put colours on the transparent entry, so the frame
// maps its rows with a map of its own, given back after the workspace.
TEST_F(WriterTest, TrueColourOnGlobalTableWithTransparentEntryMapsOnItsOwn) {
    ShowRedBytes(source, 3, 2, {0, 100, 215, 216, 250, 7});
    ASSERT_EQ(WriteHeader(source, 0, 0, kPaletteFixed), 1);
    const ReducerHandle globalMap = ctx->colourMap;
    const size_t start = ReducerCalls().size();
    FrameArgs args;
    args.transparentIndex = 4;
    ASSERT_EQ(WriteFrame(source, args), 1);
    const std::vector<ReducerCall> calls = CallsSince(start);
    // Ops 5, 6 and 7 are missing, unlike with an optimised local table, because the frame keeps
    // the header's colours and only needs another map onto them. The map is released last, so
    // calls[7] holds its handle.
    ASSERT_EQ(ReducerOpsOf(calls), (std::vector<int32_t>{1, 2, 10, 11, 11, 4, 3, 12}));
    EXPECT_EQ(calls[2].args[1], 216);  // the entries the header's map maps onto
    EXPECT_EQ(calls[2].args[2], 15);
    EXPECT_EQ(calls[2].args[8], 2);  // width - 1 of the frame
    const int64_t frameMap = calls[7].args[0];
    EXPECT_NE(frameMap, static_cast<int64_t>(globalMap));
    EXPECT_EQ(calls[3].args[2], frameMap);
    EXPECT_EQ(calls[4].args[2], frameMap);
    EXPECT_EQ(ctx->colourMap, globalMap);
    EXPECT_EQ(LiveMaps(), 1);
}

TEST_F(WriterTest, SuppliedLocalTableIsWrittenAsTriples) {
    ShowRedBytes(source, 2, 1, {1, 2});
    ASSERT_EQ(WriteHeader(source, 0, 0, kPaletteFixed), 1);
    FrameArgs args;
    args.useGlobalPalette = 0;
    args.paletteMode = kPaletteSupplied;
    ASSERT_EQ(WriteFrame(source, args), 1);
    Bytes expected;
    // The supplied entries are 4 bytes apart and the first three of each are written. Entry 1, for
    // example, is taken from bytes 4 to 6 and byte 7 is left out.
    for (int i = 0; i < 256; ++i) expected.insert(expected.end(), &supplied[4 * i], &supplied[4 * i + 3]);
    // The local table follows the 8-byte control extension and the 10-byte descriptor, hence 18
    // bytes past the header.
    EXPECT_EQ(Slice(ReadBytes(path), kHeader256 + 18, 768), expected);
}

TEST_F(WriterTest, NoProgressObserverCodesEveryRow) {
    const std::vector<uint8_t> indices = RandomIndices(5, 4, 2, 3);
    ShowIndices(source, kImageTwoColours, 5, 4, indices);
    ASSERT_EQ(WriteHeader(source), 1);
    ASSERT_EQ(WriteFrame(source), 1);
    const DecodedGif gif = ReadBack(path);
    ASSERT_TRUE(gif.ok) << gif.error;
    EXPECT_EQ(gif.frames.at(0).indices, indices);
}

class CancelAtRow : public WriterTest, public ::testing::WithParamInterface<int> {};

// The file goes back to its two complete frames; rows after the cancel are
// never fetched.
TEST_P(CancelAtRow, StopsCleansUpAndRestoresTheFile) {
    const int cancelAt = GetParam();
    const int height = 4;
    ShowRedBytes(source, 3, height, std::vector<uint8_t>(12, 9));
    ASSERT_EQ(WriteHeader(source, 1, 0, kPaletteFixed), 1);
    ASSERT_EQ(WriteFrame(source), 1);
    ASSERT_EQ(WriteFrame(source), 1);
    // This copy ends in the trailer that the cancelled frame will overwrite. Getting it back byte
    // for byte therefore takes both the old length and the old trailer.
    const Bytes before = ReadBytes(path);
    log.clear();
    const size_t start = ReducerCalls().size();

    RecordingProgress progress(log, cancelAt);
    FrameArgs args;
    args.useGlobalPalette = 0;
    args.paletteMode = kPaletteSupplied;
    args.progress = &progress;
    EXPECT_EQ(WriteFrame(source, args), 0);

    CallLog expected = {{"GetSize", {0, 0}}, {"GetType", {0, 0}}, {"Begin", {}}};
    // The row of the cancelled step has already been fetched, so cancelAt + 1 rows appear. With
    // cancelAt 1 these are host rows 3 and 2 with steps 0 and 1 of 4, and End is still called
    // after them.
    for (int j = 0; j <= cancelAt; ++j) {
        expected.push_back({"GetRow", {0, 0, height - 1 - j}});
        expected.push_back({"Step", {j, height}});
    }
    expected.push_back({"End", {}});
    EXPECT_EQ(log, expected);
    // A supplied palette needs no statistics, so the map comes right after the workspace. Op 11
    // runs once for each fetched row, and the calls that give back workspace and map are the same
    // as for a finished frame.
    std::vector<int32_t> ops = {1, 2, 10};
    ops.insert(ops.end(), static_cast<size_t>(cancelAt + 1), 11);
    ops.insert(ops.end(), {4, 3, 12});
    EXPECT_EQ(ReducerOpsOf(CallsSince(start)), ops);
    EXPECT_EQ(LiveMaps(), 1);
    EXPECT_EQ(LiveWorkspaces(), 1);
    EXPECT_EQ(ctx->frameNumber, 2);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(ReadBack(path).frames.size(), 2u);

    // The file is still open for more frames.
    ASSERT_EQ(WriteFrame(source), 1);
    EXPECT_EQ(ReadBack(path).frames.size(), 3u);
}

// Step 3 is the last of the four rows: a cancel there undoes the frame although all its pixels
// have been coded.
INSTANTIATE_TEST_SUITE_P(Rows, CancelAtRow, ::testing::Values(0, 1, 3));

// No trailer stands in the file yet, so undoing the frame means going back to exactly the header's
// bytes, with the frame count still 0.
TEST_F(WriterTest, CancelOfTheFirstFrameLeavesTheHeaderAlone) {
    ShowIndices(source, kImage256Colours, 4, 3, RandomIndices(4, 3, 256, 4));
    ASSERT_EQ(WriteHeader(source, 1, 5), 1);
    const Bytes header = ReadBytes(path);
    RecordingProgress progress(log, 2);
    FrameArgs args;
    args.progress = &progress;
    EXPECT_EQ(WriteFrame(source, args), 0);
    EXPECT_EQ(ReadBytes(path), header);
    EXPECT_EQ(ctx->frameNumber, 0);
}

struct RefusedFrame {
    const char* name;
    int32_t type;
    int32_t width;
    int32_t height;
    int32_t useGlobalPalette;
    int32_t paletteMode;
};

void PrintTo(const RefusedFrame& c, std::ostream* os) { *os << c.name; }

class FrameRefusal : public WriterTest, public ::testing::WithParamInterface<RefusedFrame> {};

// Screen of 8 x 8 in true colour; one frame already written.
TEST_P(FrameRefusal, LeavesFileAndFrameCountUntouched) {
    const RefusedFrame& c = GetParam();
    Bytes before;
    // A failed assertion inside a helper returns only from the helper. This wrapper stops the test
    // as well, so it does not go on without a file.
    ASSERT_NO_FATAL_FAILURE(StartTrueColourFile(8, 3, kPaletteFixed, &before));
    log.clear();
    const size_t start = ReducerCalls().size();

    // The source is changed after the header and first frame were written, so each case differs
    // from an acceptable frame only in what is set here.
    source.type = c.type;
    source.width = c.width;
    source.height = c.height;
    RecordingProgress progress(log);
    FrameArgs args;
    args.useGlobalPalette = c.useGlobalPalette;
    args.paletteMode = c.paletteMode;
    args.progress = &progress;
    ResetFileFaults();
    EXPECT_EQ(WriteFrame(source, args), 0);
    EXPECT_EQ(FileCallCount(FileCall::kWrite), 0);
    EXPECT_EQ(FileCallCount(FileCall::kSetLength), 0);
    EXPECT_EQ(OpenHandleCount(), 0);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(ctx->frameNumber, 1);
    // Size and type are asked for and the frame is refused on the answers, before the observer's
    // Begin, the reducer or a write to the file.
    EXPECT_EQ(Names(log), (std::vector<std::string>{"GetSize", "GetType"}));
    EXPECT_TRUE(CallsSince(start).empty());
}

// The limits are checked on the full 32-bit values. Cut to 16 bits, 65536 would become 0, a size
// that EmptyFrame shows is accepted. OtherType offers a 256-colour image to a file whose header
// was written for true colour.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameRefusal,
    ::testing::Values(RefusedFrame{"OtherType", 4, 8, 8, 1, 0}, RefusedFrame{"NegativeWidth", 16, -1, 8, 1, 0},
                      RefusedFrame{"WiderThanScreen", 16, 9, 8, 1, 0},
                      RefusedFrame{"WidthOver16Bits", 16, 65536, 8, 1, 0},
                      RefusedFrame{"NegativeHeight", 16, 8, -1, 1, 0},
                      RefusedFrame{"HeightOver16Bits", 16, 8, 65536, 1, 0},
                      RefusedFrame{"LocalUnknownMode", 16, 8, 8, 0, 3},
                      RefusedFrame{"LocalNegativeMode", 16, 8, 8, 0, -1}),
    CaseName());

// A context that read a file holds 4-byte palette entries, not a written
// header: appending with it would overrun the 768-byte local table.
TEST_F(WriterTest, ContextWithoutAWrittenHeaderIsRefused) {
    ShowIndices(source, kImage256Colours, 2, 2, {0, 1, 2, 3});
    ASSERT_EQ(WriteHeader(source), 1);
    ASSERT_EQ(WriteFrame(source), 1);
    const Bytes before = ReadBytes(path);
    // 256 entries of 4 bytes are 1024, while a written header leaves 256 * 3 = 768. The frame is
    // refused on this field alone, with the file itself still in order.
    ctx->paletteBytes = 1024;  // as ReadFileHeader leaves a 256-entry global table
    ctx->imageType = kImage256Colours;
    ResetFileFaults();
    FrameArgs local;
    local.useGlobalPalette = 0;
    EXPECT_EQ(WriteFrame(source, local), 0);
    EXPECT_EQ(FileCallCount(FileCall::kWrite), 0);
    EXPECT_EQ(ReadBytes(path), before);
    // The palette size is put right again so that the second refusal can only come from
    // bitsPerPixel being 0.
    ctx->paletteBytes = 768;
    ctx->bitsPerPixel = 0;  // as a fresh context holds before any header
    EXPECT_EQ(WriteFrame(source, local), 0);
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(WriterTest, FrameOf65535RowsIsAccepted) {
    ShowIndices(source, kImageTwoColours, 1, 1, {1});
    ASSERT_EQ(WriteHeader(source), 1);
    // The screen is a single row high, so a frame's height is held to 16 bits but not to the
    // screen, unlike its width.
    source.height = 65535;
    // One pixel a row at one bit: the leftmost pixel is the top bit, so 0x80 is index 1.
    source.rowBytes = [](int32_t) { return Bytes{0x80}; };
    ASSERT_EQ(WriteFrame(source), 1);
    const DecodedGif gif = ReadBack(path);
    ASSERT_TRUE(gif.ok) << gif.error;
    EXPECT_EQ(gif.frames.at(0).indices, std::vector<uint8_t>(65535, 1));
}

TEST_F(WriterTest, FrameThatCannotBeOpenedChangesNothing) {
    ShowIndices(source, kImage256Colours, 1, 1, {0});
    ASSERT_EQ(WriteHeader(source), 1);
    log.clear();
    const std::string missing = TempPath("missing.gif");
    // The exported function is called directly to give it another path than the fixture's. The
    // missing file must not be created, and the empty log shows that the host is not asked before
    // the file is open.
    EXPECT_EQ(::WriteAnimGIFframe(missing.c_str(), &source, 1, 0, 0, 0, -1, 0, nullptr, nullptr, ctx), 0);
    EXPECT_FALSE(FileExists(missing));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ctx->frameNumber, 0);
}

struct EmptyCase {
    int width;
    int height;
};

class EmptyFrame : public WriterTest, public ::testing::WithParamInterface<EmptyCase> {};

// Clear code 256 and end code 257 at 9 bits: 00 03 02 in one sub-block.
TEST_P(EmptyFrame, HoldsOnlyClearAndEndCodes) {
    ShowIndices(source, kImage256Colours, 4, 4, std::vector<uint8_t>(16, 0));
    ASSERT_EQ(WriteHeader(source), 1);
    source.width = GetParam().width;
    source.height = GetParam().height;
    RecordingProgress progress(log);
    FrameArgs args;
    args.progress = &progress;
    ASSERT_EQ(WriteFrame(source, args), 1);
    const Bytes file = ReadBytes(path);
    // After the header come 8 bytes of control extension, 10 of descriptor and the code size byte.
    // The last 6 are the sub-block's size, its 3 data bytes, the terminator and the trailer.
    ASSERT_EQ(file.size(), kHeader256 + 8 + 10 + 1 + 6);
    // The codes are packed from the lowest bit: 256 + (257 << 9) = 0x20300, which in little-endian
    // bytes is 00 03 02.
    EXPECT_EQ(Slice(file, kHeader256 + 18, 7), (Bytes{0x08, 0x03, 0x00, 0x03, 0x02, 0x00, 0x3B}));
}

// One dimension of 0 is enough to leave the frame without pixels, whatever the other is.
INSTANTIATE_TEST_SUITE_P(Sizes, EmptyFrame, ::testing::Values(EmptyCase{0, 3}, EmptyCase{3, 0}, EmptyCase{0, 0}));

TEST_F(WriterTest, EndingATrueColourSequenceReleasesTheHeadersMapOnce) {
    ShowRedBytes(source, 2, 2, {1, 2, 3, 4});
    ASSERT_EQ(WriteHeader(source, 1, 0, kPaletteSupplied), 1);
    const ReducerHandle globalMap = ctx->colourMap;
    FrameArgs local;
    local.useGlobalPalette = 0;
    local.paletteMode = kPaletteFixed;
    ASSERT_EQ(WriteFrame(source), 1);
    // A frame with a map of its own stands between two that use the header's, so releasing the
    // wrong one here would leave the third frame without a map.
    ASSERT_EQ(WriteFrame(source, local), 1);
    ASSERT_EQ(WriteFrame(source), 1);
    const size_t start = ReducerCalls().size();
    endReadWrite(ctx);
    // The context has been ended, so the pointer is dropped and cannot be used or ended a second
    // time.
    ctx = nullptr;
    const std::vector<ReducerCall> calls = CallsSince(start);
    // The context gives back its workspace before its map, the same order a frame keeps for its
    // own.
    ASSERT_EQ(ReducerOpsOf(calls), (std::vector<int32_t>{4, 3, 12}));
    EXPECT_EQ(calls[2].args[0], static_cast<int64_t>(globalMap));
    int releases = 0;
    // The count runs over all recorded calls, not just those since start, so a release by one of
    // the three frames would make it 2.
    for (const ReducerCall& call : ReducerCalls()) releases += call.op == 12 && call.args[0] == int64_t(globalMap);
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(LiveMaps(), 0);
    EXPECT_EQ(LiveWorkspaces(), 0);
}

}  // namespace
}  // namespace quorlan::testing
