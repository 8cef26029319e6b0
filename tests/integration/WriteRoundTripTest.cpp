// Files written through the exported functions with the real file layer and
// colour reducer, read back (by giflib natively) and by our own reading exports.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "api/Quorlan.h"
#include "tests/gifwrite/ReadBack.h"
#include "tests/integration/HostPictures.h"
#include "tests/support/ExportReading.h"
#include "tests/support/PictureRows.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

// A unique_ptr skips its deleter when it holds null, so endReadWrite runs just for a context that
// initReadWrite really made. It also runs when a failed ASSERT leaves a test early.
struct ContextDeleter {
    void operator()(ReadWriteContext* ctx) const { endReadWrite(ctx); }
};
using Context = std::unique_ptr<ReadWriteContext, ContextDeleter>;

// One more than a byte can count, so widths and the left position 256 need both bytes of their
// 16-bit fields. The 1 x 1 frame at 256, 130 lands on the last pixel of this 257 x 131 screen.
constexpr int kScreenWidth = 257;
constexpr int kScreenHeight = 131;

struct PlacedFrame {
    int width;
    int height;
    int left;
    int top;
    int useGlobalPalette;
    int delay;
    // A value from 0 to 255 makes that index transparent; one outside, such as -1, 256 or -7, asks
    // for no transparency, though its low byte is still expected in the file.
    int transparentIndex;
    int disposal;  // set on the context before the frame
};

// Full screen first (long enough for the coder to clear its table), then
// frames of odd sizes on both tables, with every disposal method.
const PlacedFrame kFrames[] = {
    {kScreenWidth, kScreenHeight, 0, 0, 1, 10, -1, 3}, {17, 9, 5, 3, 0, 300, 1, 0},  {1, 1, 256, 130, 1, 0, 0, 1},
    {kScreenWidth, 1, 0, 130, 0, 65535, 256, 2},        {101, 77, 150, 50, 1, 4, -7, 3},
};

struct SequenceCase {
    int32_t type;
    // How many table entries are compared, and the bound handed to RandomIndices for the pixels.
    int colours;
    int32_t loopCount;
};

// googletest finds this by argument lookup and prints a failing case with it instead of the
// struct's raw bytes.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << "type " << c.type << ", loop " << c.loopCount; }

class PaletteSequence : public ::testing::TestWithParam<SequenceCase> {
protected:
    // The header from a screen picture, then one picture per kFrames entry.
    void WriteSequence() {
        const SequenceCase& c = GetParam();
        // A failed ASSERT returns from this helper alone, which is why the tests call it inside
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(ctx, nullptr);
        for (unsigned i = 0; i < std::size(kFrames); ++i) {
            const PlacedFrame& f = kFrames[i];
            // Each frame gets its own numbers for pixels and palette (frame 2 takes 12 and 22),
            // and the screen's palette takes 99, so a frame stored with another one's table or
            // rows would show up.
            pictures.emplace_back(c.type, f.width, f.height, RandomIndices(f.width, f.height, c.colours, 10 + i),
                                  RandomEntries(20 + i));
        }
        // No supplied entries are needed here: an indexed picture brings its own palette, and the
        // tests expect the screen's palette back as the global table.
        ASSERT_EQ(WriteFileHeader(path.c_str(), &screen, c.loopCount, kPaletteOptimised, nullptr, 1, ctx.get()), 1);
        for (size_t i = 0; i < pictures.size(); ++i) {
            const PlacedFrame& f = kFrames[i];
            // Neighbouring entries of kFrames differ in disposal (3, 0, 1, 2, 3), so a method left
            // over from the previous frame would be noticed.
            ASSERT_EQ(SetFrameDisposal(f.disposal, ctx.get()), 1);
            ASSERT_EQ(WriteAnimGIFframe(path.c_str(), &pictures[i], f.useGlobalPalette, f.left, f.top, f.delay,
                                        f.transparentIndex, kPaletteOptimised, nullptr, nullptr, ctx.get()),
                      1)
                << i;
        }
    }

    const std::string path = TempPath("sequence.gif");
    Context ctx{initReadWrite()};
    // It has no pixels, since it serves just the header: the tests compare its size and its
    // palette.
    IndexedPicture screen{GetParam().type, kScreenWidth, kScreenHeight, {}, RandomEntries(99)};
    std::vector<IndexedPicture> pictures;
};

TEST_P(PaletteSequence, ReadBackShowsWhatWasWritten) {
    const SequenceCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(WriteSequence());

    const DecodedGif gif = ReadBack(path);
    ASSERT_TRUE(gif.ok) << gif.error;
    EXPECT_EQ(gif.screenWidth, kScreenWidth);
    EXPECT_EQ(gif.screenHeight, kScreenHeight);
    EXPECT_EQ(gif.globalTable, screen.Triples(c.colours));
    // The format keeps the loop count in 16 bits: 65536 + 300 comes back as 300, while 65535 still
    // fits and comes back whole.
    EXPECT_EQ(gif.loopCount, c.loopCount & 0xFFFF);
    ASSERT_EQ(gif.frames.size(), pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const PlacedFrame& f = kFrames[i];
        const DecodedFrame& frame = gif.frames[i];
        EXPECT_EQ(frame.left, f.left);
        EXPECT_EQ(frame.top, f.top);
        EXPECT_EQ(frame.width, f.width);
        EXPECT_EQ(frame.height, f.height);
        EXPECT_FALSE(frame.interlaced);
        // A frame on the global table must carry no local one, so the expected table is then
        // empty.
        EXPECT_EQ(frame.localTable, f.useGlobalPalette ? std::vector<uint8_t>() : pictures[i].Triples(c.colours));
        EXPECT_EQ(frame.indices, pictures[i].Indices());
        EXPECT_TRUE(frame.hasControl);
        EXPECT_EQ(frame.delay, f.delay);
        // giflib reports -1 when the transparency flag is off. Index 0 must come back as 0, while
        // 256 and -7 must come back as -1.
        EXPECT_EQ(frame.transparentIndex, f.transparentIndex >= 0 && f.transparentIndex <= 255 ? f.transparentIndex : -1);
        EXPECT_EQ(frame.disposal, f.disposal);
    }
}

// Palette entries as the reading exports hand them out: red, green, blue, 0.
Bytes EntriesOf(const std::vector<uint8_t>& triples) {
    Bytes entries;
    for (size_t i = 0; i < triples.size(); i += 3) entries.insert(entries.end(), {triples[i], triples[i + 1], triples[i + 2], 0});
    return entries;
}

// The same sequence through our own reading exports, last frame first: the
// type, sizes, positions, control values (the index byte as written, also
// without transparency), frame control facts, palettes and every row.
TEST_P(PaletteSequence, OwnReaderReadsBackWhatWasWritten) {
    const SequenceCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(WriteSequence());
    // Going backwards, the reader has to find each frame without having just read the one before
    // it.
    const DeliveredFile file = ReadThroughExports(path, [](int32_t count) {
        std::vector<int32_t> frames = EveryFrame(count);
        std::reverse(frames.begin(), frames.end());
        return frames;
    });
    ASSERT_EQ(file.result, 1);
    EXPECT_EQ(file.width, kScreenWidth);
    EXPECT_EQ(file.height, kScreenHeight);
    EXPECT_EQ(file.loopCount, c.loopCount & 0xFFFF);
    ASSERT_EQ(file.imageCount, static_cast<int32_t>(pictures.size()));
    ASSERT_EQ(file.frames.size(), pictures.size());

    // A GIF records the size of a table but not which of the two 256-colour types the picture had,
    // so both read back as kImage256Colours.
    const int32_t readType = c.type == kImage256ColoursOtherKind ? kImage256Colours : c.type;
    for (const DeliveredFrame& frame : file.frames) {
        // Frames arrive in the order asked for, last first, so the index in the file picks the
        // expectation, not the place in the list: the first one delivered is kFrames[4].
        const size_t i = static_cast<size_t>(frame.index);
        SCOPED_TRACE("frame " + std::to_string(i));
        const PlacedFrame& f = kFrames[i];
        ASSERT_EQ(frame.headerResult, 1);
        ASSERT_EQ(frame.pixelResult, 1);
        EXPECT_EQ(frame.left, f.left);
        EXPECT_EQ(frame.top, f.top);
        EXPECT_EQ(frame.delay, f.delay);
        // The index byte alone is ambiguous: -7 gives 249, but 256 gives 0, the same as a real
        // index 0. The transparency flag checked below tells the two apart.
        EXPECT_EQ(frame.transparentIndex, f.transparentIndex & 0xFF);
        ASSERT_EQ(frame.controlResult, 1);
        EXPECT_EQ(frame.disposalMethod, f.disposal);
        EXPECT_EQ(frame.transparencyFlag, f.transparentIndex >= 0 && f.transparentIndex <= 255 ? 1 : 0);
        EXPECT_EQ(frame.hasControlExtension, 1);
        EXPECT_EQ(frame.interlaced, 0);
        EXPECT_EQ(frame.type, readType);
        EXPECT_EQ(frame.width, f.width);
        EXPECT_EQ(frame.height, f.height);
        // The sink is handed the palette that applies to the frame, so a frame without a local
        // table must show the screen's colours.
        const IndexedPicture& colours = f.useGlobalPalette ? screen : pictures[i];
        EXPECT_EQ(frame.palette, EntriesOf(colours.Triples(c.colours)));
        Bytes indices;
        ASSERT_TRUE(UnpackFrame(frame, &indices));
        EXPECT_EQ(indices, pictures[i].Indices());
    }
}

INSTANTIATE_TEST_SUITE_P(Types, PaletteSequence,
                         ::testing::Values(SequenceCase{1, 2, 0}, SequenceCase{2, 16, 7}, SequenceCase{4, 256, 65535},
                                           SequenceCase{8, 256, 65536 + 300}));

// A picture whose pixels are the first `colours` of the red, green, blue
// triples in `palette`.
std::vector<uint8_t> PixelsFrom(const std::vector<uint8_t>& palette, int width, int height, int colours,
                                unsigned variant) {
    std::vector<uint8_t> pixels;
    // Index k copies bytes 3k to 3k + 2, so the palette must hold at least 3 * colours bytes.
    for (uint8_t index : RandomIndices(width, height, colours, variant))
        pixels.insert(pixels.end(), &palette[3 * index], &palette[3 * index + 3]);
    return pixels;
}

std::vector<uint8_t> TriplesOf(const std::vector<uint8_t>& entries) {
    std::vector<uint8_t> triples;
    // Drops the fourth byte of each entry, so 1024 bytes become 768. The bound also passes over an
    // incomplete entry at the end.
    for (size_t i = 0; i + 3 < entries.size(); i += 4) triples.insert(triples.end(), &entries[i], &entries[i + 3]);
    return triples;
}

// The colours the read-back shows for a frame: its indices looked up in its table.
std::vector<uint8_t> ShownColours(const DecodedGif& gif, const DecodedFrame& frame) {
    // A local table takes precedence over the global one, as in any GIF decoder.
    const std::vector<uint8_t>& table = frame.localTable.empty() ? gif.globalTable : frame.localTable;
    std::vector<uint8_t> pixels;
    for (uint8_t index : frame.indices) pixels.insert(pixels.end(), &table[3 * index], &table[3 * index + 3]);
    return pixels;
}

// The colours the reading exports show for a frame: its indices looked up in
// the palette entries its sink was given.
std::vector<uint8_t> ShownColours(const DeliveredFrame& frame) {
    Bytes indices;
    // An empty answer can't equal a picture that has pixels, so a failed read fails the caller's
    // comparison.
    if (frame.pixelResult != 1 || !UnpackFrame(frame, &indices)) return {};
    std::vector<uint8_t> pixels;
    for (uint8_t index : indices) pixels.insert(pixels.end(), &frame.palette[4 * index], &frame.palette[4 * index + 3]);
    return pixels;
}

struct TrueColourCase {
    int32_t paletteMode;
    int32_t useGlobalPalette;
};

void PrintTo(const TrueColourCase& c, std::ostream* os) {
    *os << "mode " << c.paletteMode << (c.useGlobalPalette ? ", global" : ", local");
}

class TrueColourSequence : public ::testing::TestWithParam<TrueColourCase> {};

// Every frame takes its colours from those the mode's palette holds (the
// second frame from fewer of them, and transparent on an index that none of
// them takes, since no colour is mapped onto the transparent entry), so each
// pixel comes back exactly.
TEST_P(TrueColourSequence, ColoursComeBackExactly) {
    const TrueColourCase& c = GetParam();
    const std::string path = TempPath("true-colour.gif");
    Context ctx(initReadWrite());
    ASSERT_NE(ctx, nullptr);
    const std::vector<uint8_t> supplied = RandomEntries(5);
    // For the optimised mode these differ from the supplied entries, so a writer that used the
    // supplied palette by mistake would give other colours.
    std::vector<uint8_t> colours = TriplesOf(RandomEntries(6));
    if (c.paletteMode == kPaletteSupplied) colours = TriplesOf(supplied);
    if (c.paletteMode == kPaletteFixed) {
        // The fixed palette is learnt from the library itself: a header written in that mode puts
        // it in the file as the global table. The picture can be empty because this palette
        // doesn't depend on pixels.
        TrueColourPicture screen(kScreenWidth, kScreenHeight, {});
        ASSERT_EQ(WriteFileHeader(path.c_str(), &screen, 0, kPaletteFixed, nullptr, 0, ctx.get()), 1);
        const Bytes written = ReadBytes(path);
        // The table starts at byte 13, after the 6-byte signature and the 7-byte screen
        // descriptor; its first 216 triples are the colours, 648 bytes in all.
        colours.assign(written.begin() + 13, written.begin() + 13 + 3 * 216);
    }
    // The fixed palette's 216 colours are cut to 200. Staying below 256 lets the optimised mode
    // keep each colour exactly.
    const int count = static_cast<int>(std::min<size_t>(200, colours.size() / 3));
    TrueColourPicture first(kScreenWidth, kScreenHeight, PixelsFrom(colours, kScreenWidth, kScreenHeight, count, 1));
    // Its 60 colours are the first of those the first picture draws from. With 33667 pixels spread
    // over 200 colours, the first picture practically surely shows them all, so a global table
    // made from it serves this frame too.
    TrueColourPicture second(31, 17, PixelsFrom(colours, 31, 17, 60, 2));

    ASSERT_EQ(WriteFileHeader(path.c_str(), &first, 2, c.paletteMode, supplied.data(), 1, ctx.get()), 1);
    ASSERT_EQ(WriteAnimGIFframe(path.c_str(), &first, c.useGlobalPalette, 0, 0, 5, -1, c.paletteMode,
                                supplied.data(), nullptr, ctx.get()),
              1);
    // Index 250 lies past the 216 fixed colours, and past the first 60 supplied ones that this
    // picture uses, so making it transparent takes no colour away.
    ASSERT_EQ(WriteAnimGIFframe(path.c_str(), &second, c.useGlobalPalette, 9, 8, 5, 250, c.paletteMode,
                                supplied.data(), nullptr, ctx.get()),
              1);

    const DecodedGif gif = ReadBack(path);
    ASSERT_TRUE(gif.ok) << gif.error;
    // GIF table sizes are powers of two, so the 216 fixed colours also fill a table of 256
    // entries, 768 bytes.
    EXPECT_EQ(gif.globalTable.size(), 768u);
    EXPECT_EQ(gif.loopCount, 2);
    ASSERT_EQ(gif.frames.size(), 2u);
    EXPECT_EQ(gif.frames[1].width, 31);
    EXPECT_EQ(gif.frames[1].height, 17);
    EXPECT_EQ(gif.frames[1].left, 9);
    EXPECT_EQ(gif.frames[1].transparentIndex, 250);
    EXPECT_EQ(gif.frames[1].localTable.size(), c.useGlobalPalette ? 0u : 768u);
    EXPECT_EQ(ShownColours(gif, gif.frames[0]), first.Pixels());
    EXPECT_EQ(ShownColours(gif, gif.frames[1]), second.Pixels());

    // The same file must also show the same colours through the library's own reader, which hands
    // out entries of four bytes.
    const DeliveredFile file = ReadThroughExports(path);
    ASSERT_EQ(file.frames.size(), 2u);
    EXPECT_EQ(ShownColours(file.frames[0]), first.Pixels());
    EXPECT_EQ(ShownColours(file.frames[1]), second.Pixels());
}

INSTANTIATE_TEST_SUITE_P(Modes, TrueColourSequence,
                         ::testing::Values(TrueColourCase{kPaletteOptimised, 1}, TrueColourCase{kPaletteOptimised, 0},
                                           TrueColourCase{kPaletteFixed, 1}, TrueColourCase{kPaletteFixed, 0},
                                           TrueColourCase{kPaletteSupplied, 1}, TrueColourCase{kPaletteSupplied, 0}));

// Says stop at the given row.
class StopAtRow : public ProgressObserver {
public:
    explicit StopAtRow(int32_t row) : row_(row) {}
    int32_t QUORLAN_HOSTCALL Begin() override { return 1; }
    int32_t QUORLAN_HOSTCALL End() override { return 1; }
    // The comparison is for equality, so the write is stopped just when it reports exactly this
    // row; 100 is within the picture's 131 rows.
    int32_t QUORLAN_HOSTCALL Step(int32_t index, int32_t) override { return index == row_ ? 0 : 1; }

private:
    int32_t row_;
};

TEST(WriteRoundTrip, CancelledFrameLeavesTheEarlierFramesOnDisk) {
    const std::string path = TempPath("cancelled.gif");
    Context ctx(initReadWrite());
    ASSERT_NE(ctx, nullptr);
    IndexedPicture picture(4, kScreenWidth, kScreenHeight, RandomIndices(kScreenWidth, kScreenHeight, 256, 3),
                           RandomEntries(4));
    ASSERT_EQ(WriteFileHeader(path.c_str(), &picture, 0, 0, nullptr, 1, ctx.get()), 1);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(WriteAnimGIFframe(path.c_str(), &picture, 1, 0, 0, 0, -1, 0, nullptr, nullptr, ctx.get()), 1);
    // Taken after two complete frames, this is the state the cancelled call has to restore byte
    // for byte.
    const Bytes before = ReadBytes(path);

    StopAtRow stop(100);  // well past the first sub-blocks of the frame
    // This frame asks for a local table, unlike the two before, so that table has to be gone from
    // the file as well as the pixel data.
    EXPECT_EQ(WriteAnimGIFframe(path.c_str(), &picture, 0, 0, 0, 0, -1, 0, nullptr, &stop, ctx.get()), 0);
    EXPECT_EQ(ReadBytes(path), before);
    const DecodedGif gif = ReadBack(path);
    ASSERT_TRUE(gif.ok) << gif.error;
    ASSERT_EQ(gif.frames.size(), 2u);
    EXPECT_EQ(gif.frames[1].indices, picture.Indices());

    // Cancelling must not spoil the context: the same frame without an observer is then appended
    // as the third.
    ASSERT_EQ(WriteAnimGIFframe(path.c_str(), &picture, 0, 0, 0, 0, -1, 0, nullptr, nullptr, ctx.get()), 1);
    EXPECT_EQ(ReadBack(path).frames.size(), 3u);
}

}  // namespace
}  // namespace quorlan::testing
