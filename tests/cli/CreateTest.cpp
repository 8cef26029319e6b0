// `quorlan create` from PNG frames made here, checked with giflib, then read
// back with `info --json` and `extract`.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/cli/support/ColourError.h"
#include "tests/cli/support/FrameFiles.h"
#include "tests/cli/support/GifFiles.h"
#include "tests/cli/support/QuorlanProcess.h"
#include "tests/cli/support/ViewerFrames.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

// Takes the made frames themselves, so a test can pass the same list here and later compare the
// result with their indices, palettes and colours. Options follow the frame paths.
std::vector<std::string> CreateArguments(const std::string& out, const std::vector<FrameFile>& frames,
                                         const std::vector<std::string>& options) {
    std::vector<std::string> arguments{"create", out};
    for (const FrameFile& frame : frames) arguments.push_back(frame.path);
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
}

// A failed run is recorded with EXPECT because the ASSERT macros cannot be used in a function that
// returns a value. If the output is not JSON, parse throws, and the calling test fails.
nlohmann::json InfoJson(const std::string& gif) {
    const QuorlanResult run = RunQuorlan({"info", gif, "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    return nlohmann::json::parse(run.out);
}

TEST(CreateTest, IndexedFramesKeepTheirIndicesAndPaletteAtEveryDepth) {
    // The table size can exceed the number of colours: 4 colours get 16 entries and 200 get 256,
    // while 2 and 16 fit exactly.
    const struct {
        int colours;
        size_t gifPaletteSize;  // 2, 16 or 256 entries, by the image type
    } cases[] = {{2, 2}, {4, 16}, {16, 16}, {200, 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.colours) + " colours");
        const std::string tag = std::to_string(c.colours);
        // The names carry the colour count, so the cases do not write over each other's frames.
        const std::vector<FrameFile> frames{MakeIndexedFrame("a" + tag + ".png", 13, 7, c.colours, 0),
                                            MakeIndexedFrame("b" + tag + ".png", 13, 7, c.colours, 1),
                                            MakeIndexedFrame("c" + tag + ".png", 13, 7, c.colours, 5)};
        const std::string out = TempPath("indexed-" + tag + ".gif");
        // Whole frames, so that each can be checked as stored.
        const QuorlanResult run =
            RunQuorlan(CreateArguments(out, frames, {"--delays", "10,20,30", "--loop", "3", "--no-optimise"}));
        ASSERT_EQ(run.status, 0) << run.err;

        const DecodedGif gif = DecodeGif(out);
        EXPECT_EQ(gif.screenWidth, 13);
        EXPECT_EQ(gif.screenHeight, 7);
        EXPECT_EQ(gif.loopCount, 3);
        ASSERT_EQ(gif.frames.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(gif.frames[i].indices, frames[i].indices) << "frame " << i;
            EXPECT_TRUE(gif.frames[i].localTable.empty()) << "the frames share one palette";
            // The delays given are 10, 20 and 30, so a frame's position also tells its delay, and
            // swapped or shared delays would show.
            EXPECT_EQ(gif.frames[i].delay, 10 * static_cast<int>(i + 1));
            EXPECT_EQ(gif.frames[i].transparentIndex, -1);
        }
        const std::vector<Colour> global = ColoursOf(gif.globalTable);
        // The size is asserted first because the comparison below runs for the length of the
        // frame's palette and does not check where the table ends. Entries after the frame's own
        // colours are not compared.
        ASSERT_EQ(global.size(), c.gifPaletteSize);
        EXPECT_TRUE(std::equal(frames[0].palette.begin(), frames[0].palette.end(), global.begin()));

        const nlohmann::json info = InfoJson(out);
        EXPECT_EQ(info["images"], 3);
        EXPECT_EQ(info["loopCount"], 3);
        EXPECT_EQ(info["looping"], "3 repetitions");
        EXPECT_EQ(info["frames"][2]["delayCentiseconds"], 30);
        // The same delay in two units: 30 centiseconds are 300 milliseconds.
        EXPECT_EQ(info["frames"][2]["delayMilliseconds"], 300);
        // This frame has no table of its own, so the size reported for it is that of the global
        // palette it uses.
        EXPECT_EQ(info["frames"][1]["paletteSize"], c.gifPaletteSize);
        EXPECT_EQ(info["frames"][1]["localPalette"], false);

        const std::string folder = TempPath("frames-" + tag);
        const QuorlanResult extract = RunQuorlan({"extract", out, folder});
        ASSERT_EQ(extract.status, 0) << extract.err;
        for (size_t i = 0; i < 3; ++i) {
            // Extracted files are numbered from 000, so the fixed two zeros are enough for the
            // three frames here.
            const IndexedPng png = ReadIndexedPng(folder + "/frame-00" + std::to_string(i) + ".png");
            EXPECT_EQ(png.indices, frames[i].indices) << "frame " << i;
            // The extracted palette may be longer than the input's, as the GIF's table can be
            // padded, but it must not be shorter, or the comparison below would read past its end.
            ASSERT_GE(png.palette.size(), frames[i].palette.size());
            EXPECT_TRUE(std::equal(frames[i].palette.begin(), frames[i].palette.end(), png.palette.begin()));
            EXPECT_FALSE(png.hasTransparency);
        }
    }
}

TEST(CreateTest, AnIndexedFrameWithItsOwnPaletteGetsALocalTable) {
    // The last argument picks the palette: the first and third frames share one and the second
    // differs. The third must therefore go back to the global table without storing a copy of it.
    const std::vector<FrameFile> frames{MakeIndexedFrame("a.png", 9, 9, 40, 0, 0),
                                        MakeIndexedFrame("b.png", 9, 9, 40, 2, 1),
                                        MakeIndexedFrame("c.png", 9, 9, 40, 4, 0)};
    const std::string out = TempPath("out.gif");
    ASSERT_EQ(RunQuorlan(CreateArguments(out, frames, {})).status, 0);
    const DecodedGif gif = DecodeGif(out);
    ASSERT_EQ(gif.frames.size(), 3u);
    const bool expectedLocal[] = {false, true, false};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(!gif.frames[i].localTable.empty(), expectedLocal[i]) << "frame " << i;
        // Indices are turned into colours through the table in force for that frame and compared
        // with the source picture. A largest error of 0 allows no pixel to differ, so using the
        // wrong table would show.
        EXPECT_EQ(ErrorOf(gif.frames[i].indices, PaletteOf(gif, gif.frames[i]), frames[i].rgb).largest, 0)
            << "frame " << i;
    }
    EXPECT_EQ(InfoJson(out)["frames"][1]["localPalette"], true);
}

// The palette options for true-colour frames, and where the palettes go.
// Each pixel should get the palette's colour nearest its own.
TEST(CreateTest, TrueColourFramesComeCloseWithEveryPaletteOption) {
    const std::vector<FrameFile> frames{MakeRgbFrame("a.png", 40, 30, 0), MakeRgbFrame("b.png", 40, 30, 60),
                                        MakeRgbFrame("c.png", 40, 30, 120)};
    const std::string gpl = TempPath("cube.gpl");
    std::string cube = "GIMP Palette\nName: cube\n";
    // Six levels a channel, 0 to 255 in steps of 51, make 6 * 6 * 6 = 216 colours, which fit in
    // one GIF palette of 256.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) cube += std::to_string(r * 51) + " " + std::to_string(g * 51) + " " +
                                                std::to_string(b * 51) + "\n";
    WriteBytes(gpl, Bytes(cube.begin(), cube.end()));

    // The fixed and the cube palette have 6 levels a channel, 51 apart. The
    // frames are written whole, without dithering, so that every pixel
    // should get the palette's colour nearest its own.
    const struct {
        std::vector<std::string> options;
        std::vector<bool> local;
        double meanError;
    } cases[] = {
        // One palette for three frames comes a little further than one each.
        {{"--dither", "none"}, {false, false, false}, 8.0},
        {{"--palette", "optimised", "--global-palette", "--dither", "none"}, {false, false, false}, 8.0},
        {{"--local-palettes", "--dither", "none"}, {false, true, true}, 6.0},
        {{"--palette", "fixed", "--dither", "none"}, {false, false, false}, 14.0},
        {{"--palette", gpl, "--dither", "none"}, {false, false, false}, 14.0},
    };
    for (const auto& c : cases) {
        std::string options;
        for (const std::string& o : c.options) options += " " + o;
        SCOPED_TRACE("create" + options);
        const std::string out = TempPath("true-colour.gif");
        std::vector<std::string> arguments = c.options;
        arguments.push_back("--no-optimise");
        const QuorlanResult run = RunQuorlan(CreateArguments(out, frames, arguments));
        ASSERT_EQ(run.status, 0) << run.err;
        const DecodedGif gif = DecodeGif(out);
        ASSERT_EQ(gif.frames.size(), 3u);
        // The table is counted in bytes, three for each of 256 entries, so the 216 colours of the
        // cube have to be padded too.
        EXPECT_EQ(gif.globalTable.size(), 3 * 256u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(!gif.frames[i].localTable.empty(), c.local[i]) << "frame " << i;
            const ColourError error = ErrorOf(gif.frames[i].indices, PaletteOf(gif, gif.frames[i]), frames[i].rgb);
            EXPECT_LT(error.mean, c.meanError) << "frame " << i;
            // The mean error alone could pass with a good palette and careless matching. This
            // checks the matching on its own, with up to 5 percent of the pixels left as slack.
            EXPECT_GT(error.nearestShare, 0.95) << "frame " << i << ": pixels not on their nearest colour";
        }
    }
}

TEST(CreateTest, ASuppliedPaletteIsUsedAsGivenPaddedWithBlack) {
    const FrameFile four = MakeIndexedFrame("four.png", 6, 4, 4, 0);
    // The same picture is stored again as plain RGB, so the frame carries no indices and the
    // program has to find them from the palette given.
    WriteSamplesPng(TempPath("rgb.png"), four.width, four.height, 3, four.rgb);
    const std::string out = TempPath("out.gif");
    // The palette option is given an indexed PNG here, where the test above gives it a GIMP
    // palette file.
    const QuorlanResult run = RunQuorlan({"create", out, TempPath("rgb.png"), "--palette", four.path});
    ASSERT_EQ(run.status, 0) << run.err;
    const DecodedGif gif = DecodeGif(out);
    ASSERT_EQ(gif.frames.size(), 1u);
    // Four colours need no more than 4 bits, so 16 entries.
    std::vector<Colour> expected = four.palette;
    // Growing the list adds value-initialised colours, which stand for the black padding of the 12
    // entries after the first four.
    expected.resize(16);
    EXPECT_EQ(ColoursOf(gif.globalTable), expected);
    EXPECT_EQ(gif.frames[0].indices, four.indices);  // every colour is in the palette
}

// Frames are placed at the position and cut to the screen; index 2 is
// transparent, and what lies beyond a frame's picture is clear.
TEST(CreateTest, PlacesEveryFrameAndMarksTransparencyAndLooping) {
    // The first frame sets the screen to 20 x 10. At position 3,4 only 17 x 6 pixels of it remain
    // visible, while the second, 12 x 16, keeps its full width and loses all but 6 rows.
    const std::vector<FrameFile> frames{MakeIndexedFrame("a.png", 20, 10, 16, 0),
                                        MakeIndexedFrame("b.png", 12, 16, 16, 1)};
    for (const bool optimise : {true, false}) {
        SCOPED_TRACE(optimise ? "optimised" : "whole frames");
        const std::string out = TempPath("out.gif");
        std::vector<std::string> options{"--position", "3,4", "--transparent", "2", "--delay", "7", "--no-loop"};
        if (!optimise) options.push_back("--no-optimise");
        const QuorlanResult run = RunQuorlan(CreateArguments(out, frames, options));
        ASSERT_EQ(run.status, 0) << run.err;
        const DecodedGif gif = DecodeGif(out);
        EXPECT_EQ(gif.screenWidth, 20);
        EXPECT_EQ(gif.screenHeight, 10);
        EXPECT_EQ(gif.loopCount, -1) << "no looping extension";
        ASSERT_EQ(gif.frames.size(), 2u);
        // Compares what a viewer would show, not the stored frames, so one expected picture serves
        // both the optimised and the whole-frame run.
        const std::vector<RgbaFrame> shown = ViewerFrames(gif);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(gif.frames[i].delay, 7);
            // Starts fully clear for each frame, so pixels of the first frame must not show
            // through where the second has none.
            RgbaFrame expected(20 * 10 * 4, 0);
            for (uint32_t y = 0; y < frames[i].height && y + 4 < 10; ++y) {
                for (uint32_t x = 0; x < frames[i].width && x + 3 < 20; ++x) {
                    // The first index is in pixels of the frame, the second in bytes of the RGBA
                    // screen. Pixel 0,0 of a frame lands at 3,4, which is (4 * 20 + 3) * 4 = 332.
                    const size_t from = y * frames[i].width + x, to = ((y + 4) * 20 + x + 3) * 4;
                    // Transparent pixels are left at zero in all four channels, the same as the
                    // area outside the frame.
                    if (frames[i].indices[from] == 2) continue;
                    const Colour colour = frames[i].palette[frames[i].indices[from]];
                    expected[to] = colour.red, expected[to + 1] = colour.green, expected[to + 2] = colour.blue;
                    expected[to + 3] = 255;
                }
            }
            EXPECT_EQ(shown[i], expected) << "frame " << i;
        }
        // Position and size are checked only for whole frames, since optimising may store another
        // rectangle that shows the same picture. The height of 6 is the 10 rows of the screen less
        // the 4 above the frame.
        if (!optimise) {
            EXPECT_EQ(gif.frames[1].left, 3);
            EXPECT_EQ(gif.frames[1].top, 4);
            EXPECT_EQ(gif.frames[1].width, 12);
            EXPECT_EQ(gif.frames[1].height, 6);
            EXPECT_EQ(gif.frames[1].transparentIndex, 2);
        }
        const nlohmann::json info = InfoJson(out);
        // With no looping extension in the file, the info command reports one play, where the
        // decoder used above gives -1.
        EXPECT_EQ(info["loopCount"], 1);
        EXPECT_EQ(info["looping"], "play once");
    }
}

TEST(CreateTest, TakesGreyRgbAndRgbaFramesTogetherAsTrueColour) {
    const FrameFile rgb = MakeRgbFrame("rgb.png", 8, 8, 0);
    std::vector<uint8_t> grey(64), rgba;
    // The greys climb from 0 to 252 in steps of 4. In the RGBA frame alpha alternates between 255
    // and 0, and as the width of 8 is even, this makes vertical stripes.
    for (size_t i = 0; i < 64; ++i) {
        grey[i] = static_cast<uint8_t>(i * 4);
        rgba.insert(rgba.end(), {200, 100, 0, static_cast<uint8_t>(i % 2 == 0 ? 255 : 0)});
    }
    WriteSamplesPng(TempPath("grey.png"), 8, 8, 1, grey);
    WriteSamplesPng(TempPath("rgba.png"), 8, 8, 4, rgba);
    const std::string out = TempPath("out.gif");
    const QuorlanResult run = RunQuorlan({"create", out, rgb.path, TempPath("grey.png"), TempPath("rgba.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    const DecodedGif gif = DecodeGif(out);
    ASSERT_EQ(gif.frames.size(), 3u);
    std::vector<uint8_t> greyAsRgb, orange;
    std::vector<bool> clear;
    for (size_t i = 0; i < 64; ++i) {
        greyAsRgb.insert(greyAsRgb.end(), {grey[i], grey[i], grey[i]});
        orange.insert(orange.end(), {200, 100, 0});
        // Odd positions are the ones written with alpha 0 above, so the two conditions must stay
        // opposites.
        clear.push_back(i % 2 != 0);
    }
    const std::vector<RgbaFrame> shown = ViewerFrames(gif);
    // The grey frame may be off by a small mean error, as its colours pass through a palette,
    // whereas the single orange of the last frame must come back exactly.
    EXPECT_LT(MeanRgbError(shown[1], greyAsRgb), 4.0);
    // Pixels with alpha 0 are transparent, the others keep their colour.
    EXPECT_EQ(shown[2], AsRgba(orange, clear));
}

}  // namespace
}  // namespace quorlan::testing
