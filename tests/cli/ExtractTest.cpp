// `quorlan extract` on GIFs written by others: the corpus, and small files
// put together byte by byte here; checked against giflib's decoding.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/cli/support/GifFiles.h"
#include "tests/cli/support/PngFiles.h"
#include "tests/cli/support/QuorlanProcess.h"
#include "tests/support/GifBuilder.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

// Gives the name the command writes for a frame, padded to three digits: index 4 becomes
// /frame-004.png below the folder.
std::string FramePng(const std::string& folder, int index) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%03d.png", index);
    return folder + name;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // A directory iterator gives entries in no fixed order, so they are sorted before they are
    // compared with a list.
    std::sort(names.begin(), names.end());
    return names;
}

// Each frame's indices as giflib decodes them, and its palette (cut to
// what the PNG's depth can address).
void ExpectFramesMatchGiflib(const std::string& gifPath, const std::string& folder) {
    const DecodedGif gif = DecodeGif(gifPath);
    for (size_t i = 0; i < gif.frames.size(); ++i) {
        // Reads a PNG for each frame of the GIF, so this check suits only a folder that holds a
        // full extraction.
        const IndexedPng png = ReadIndexedPng(FramePng(folder, static_cast<int>(i)));
        const DecodedFrame& frame = gif.frames[i];
        EXPECT_EQ(png.width, static_cast<uint32_t>(frame.width)) << gifPath << " frame " << i;
        EXPECT_EQ(png.height, static_cast<uint32_t>(frame.height)) << gifPath << " frame " << i;
        EXPECT_EQ(png.indices, frame.indices) << gifPath << " frame " << i;
        const std::vector<Colour> palette = PaletteOf(gif, frame);
        // Either palette may be the longer one, so only the entries both have are compared. With 4
        // colours in the GIF and 6 in the PNG, the first 4 must agree.
        const size_t shared = std::min(png.palette.size(), palette.size());
        EXPECT_TRUE(std::equal(png.palette.begin(), png.palette.begin() + shared, palette.begin()))
            << gifPath << " frame " << i;
    }
}

TEST(ExtractTest, GivesEveryFrameOfCorpusAnimationsAsGiflibDecodesIt) {
    for (const char* name : {"wuffs/muybridge.gif", "wuffs/animated-red-blue.gif", "wuffs/hippopotamus.interlaced.gif",
                             "wuffs/artificial-gif/transparent-index.gif"}) {
        // Each GIF gets a folder named after it; stem drops only the last extension, which leaves
        // hippopotamus.interlaced for that file.
        const std::string folder = TempPath(std::filesystem::path(name).stem().string());
        const QuorlanResult run = RunQuorlan({"extract", CorpusPath(name), folder});
        ASSERT_EQ(run.status, 0) << name << ": " << run.err;
        ExpectFramesMatchGiflib(CorpusPath(name), folder);
        // The check above looks only for the PNGs it expects; counting the files also catches
        // extra ones.
        EXPECT_EQ(FilesIn(folder).size(), DecodeGif(CorpusPath(name)).frames.size()) << name;
    }
}

TEST(ExtractTest, WritesOnlyTheFramesListed) {
    const std::string folder = TempPath("some");
    const QuorlanResult run = RunQuorlan({"extract", CorpusPath("wuffs/muybridge.gif"), folder, "--frames", "0,3-5"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Files keep the frame's number in the GIF and are not renumbered: the second one written is
    // frame-003, not frame-001.
    EXPECT_EQ(FilesIn(folder),
              (std::vector<std::string>{"frame-000.png", "frame-003.png", "frame-004.png", "frame-005.png"}));
    EXPECT_EQ(run.out, folder + ": 4 frames written (frame-000.png to frame-005.png)\n");
    const DecodedGif gif = DecodeGif(CorpusPath("wuffs/muybridge.gif"));
    // The right name could still hold the wrong picture, so one frame beyond the gap in the list
    // is compared with giflib's.
    EXPECT_EQ(ReadIndexedPng(FramePng(folder, 4)).indices, gif.frames[4].indices);
}

// Extracts the same GIF with and without the option, so a difference in the PNGs comes from the
// option alone.
TEST(ExtractTest, MarksTheTransparentIndexOnlyWhenAsked) {
    const std::string gif = CorpusPath("wuffs/artificial-gif/transparent-index.gif");
    const std::string plain = TempPath("plain");
    const std::string marked = TempPath("marked");
    ASSERT_EQ(RunQuorlan({"extract", gif, plain}).status, 0);
    ASSERT_EQ(RunQuorlan({"extract", gif, marked, "--transparency"}).status, 0);
    EXPECT_FALSE(ReadIndexedPng(FramePng(plain, 1)).hasTransparency);
    const IndexedPng png = ReadIndexedPng(FramePng(marked, 1));
    ASSERT_TRUE(png.hasTransparency);
    // A PNG may list alphas for fewer entries than its palette has, so the length is checked
    // before entry 0x1A, which is 26, is read.
    ASSERT_GT(png.alphas.size(), 0x1Au);
    EXPECT_EQ(png.alphas[0x1A], 0);
    // The neighbouring entry must stay opaque, which shows that the mark is on the one index and
    // not on the whole palette.
    EXPECT_EQ(png.alphas[0x19], 255);
}

// A 3 x 1 GIF with a global colour table of 4 colours whose pixels are the
// indices 0, 1 and 5: the last names no colour.
Bytes GifWithAnIndexPastItsPalette() {
    // The screen's flags 0x81 announce a global table of 2 << 1 = 4 colours, the twelve bytes that
    // follow. Codes are packed from the low bits up, two to a byte: 0x08 holds 8 then 0, 0x51
    // holds 1 then 5, and 0x09 holds the end code 9. The 3 before them is the block's length and
    // the 0 after them ends the data.
    return GifBuilder()
        .header()
        .screen(3, 1, 0x81)
        .raw({10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120})
        .descriptor(0, 0, 3, 1)
        .raw({3,                          // minimum code size: 4-bit codes, clear 8, end 9
              3, 0x08, 0x51, 0x09, 0})    // clear, 0, 1, 5, end
        .trailer()
        .bytes();
}

TEST(ExtractTest, PadsThePaletteWithBlackForIndicesPastIt) {
    const std::string gif = TempPath("past.gif");
    WriteBytes(gif, GifWithAnIndexPastItsPalette());
    // First makes sure that giflib reads index 5 from the handmade file, so that a mistake in its
    // bytes is not taken for one in extract.
    ASSERT_EQ(DecodeGif(gif).frames.at(0).indices, (std::vector<uint8_t>{0, 1, 5}));
    const std::string folder = TempPath("frames");
    const QuorlanResult run = RunQuorlan({"extract", gif, folder});
    ASSERT_EQ(run.status, 0) << run.err;
    const IndexedPng png = ReadIndexedPng(FramePng(folder, 0));
    EXPECT_EQ(png.indices, (std::vector<uint8_t>{0, 1, 5}));
    // The highest index is 5, so the palette needs 6 entries: the 4 colours of the table and 2
    // black ones.
    EXPECT_EQ(png.palette, (std::vector<Colour>{{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}, {}, {}}));
}

TEST(ExtractTest, GivesAFrameWithoutAnyPaletteBlackEntries) {
    const std::string gif = CorpusPath("wuffs/artificial-gif/empty-palette.gif");
    const std::string folder = TempPath("frames");
    const QuorlanResult run = RunQuorlan({"extract", gif, folder});
    ASSERT_EQ(run.status, 0) << run.err;
    const IndexedPng second = ReadIndexedPng(FramePng(folder, 1));
    // The frame is a single pixel of index 0, so one black entry is all its palette needs.
    EXPECT_EQ(second.indices, (std::vector<uint8_t>{0}));
    EXPECT_EQ(second.palette, (std::vector<Colour>{{}}));
}

}  // namespace
}  // namespace quorlan::testing
