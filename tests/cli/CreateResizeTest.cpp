// `quorlan create --width / --height / --resize` and `--fps`, read back with
// giflib, with ImageMagick's resize as a loose reference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <numeric>

#include "tests/cli/support/FolderNames.h"
#include "tests/cli/support/FrameFiles.h"
#include "tests/cli/support/GifFiles.h"
#include "tests/cli/support/PngFiles.h"
#include "tests/cli/support/OneLineRefusal.h"
#include "tests/cli/support/QuorlanProcess.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

// Puts the output path straight after the subcommand, then the frame files, then the options, so
// each test gives only what it varies. The frames' order here is their order in the animation.
std::vector<std::string> Create(const std::string& out, const std::vector<std::string>& frames,
                                const std::vector<std::string>& options) {
    std::vector<std::string> arguments{"create", out};
    arguments.insert(arguments.end(), frames.begin(), frames.end());
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
}

// Writes a PNG of one colour with three samples per pixel and returns its path. The name is used
// unchanged under the temporary folder, so a second call with the same name writes to the same
// path.
std::string FlatPng(const std::string& name, uint32_t width, uint32_t height, Colour colour) {
    std::vector<uint8_t> rgb;
    for (uint32_t i = 0; i < width * height; ++i) rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
    WriteSamplesPng(TempPath(name), width, height, 3, rgb);
    return TempPath(name);
}

// Every pixel of a whole frame as RGB, through its palette.
std::vector<uint8_t> RgbOf(const DecodedGif& gif, const DecodedFrame& frame) {
    // The palette is looked up per frame because a frame may carry a local table instead of using
    // the global one.
    const std::vector<Colour> palette = PaletteOf(gif, frame);
    std::vector<uint8_t> rgb;
    for (const uint8_t index : frame.indices) {
        // The lookup with at() throws on an index beyond the palette, so a damaged frame fails the
        // test instead of reading past the end.
        const Colour colour = palette.at(index);
        rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
    }
    return rgb;
}

TEST(CreateResizeTest, ResizesTheFirstFrameAsAskedAndTheOthersByTheSameFactor) {
    const std::string first = MakeRgbFrame("first.png", 40, 30, 0).path;
    const std::string smaller = MakeRgbFrame("smaller.png", 20, 15, 9).path;
    const std::string indexed = MakeIndexedFrame("indexed.png", 13, 7, 16, 0).path;
    // The first frame, 40 x 30, sets the factor for both axes, and halves round up. Width 100 is a
    // factor of 2.5, so the 20 x 15 frame becomes 50 x 37.5, stored as 50 x 38. With 33x17 the
    // axes scale separately: 20 * 33 / 40 = 16.5 gives 17, and 15 * 17 / 30 = 8.5 gives 9. Width 1
    // would make the height 0.75, which becomes 1.
    const struct {
        std::vector<std::string> frames;
        std::vector<std::string> options;
        std::vector<std::pair<int, int>> sizes;  // the screen's, then each frame's
    } cases[] = {
        {{first, smaller}, {"--width", "100"}, {{100, 75}, {100, 75}, {50, 38}}},
        {{first, smaller}, {"--height", "7"}, {{9, 7}, {9, 7}, {5, 4}}},
        {{first, smaller}, {"--resize", "33x17"}, {{33, 17}, {33, 17}, {17, 9}}},
        {{first, smaller}, {"--width", "33", "--height", "17"}, {{33, 17}, {33, 17}, {17, 9}}},
        {{first}, {"--width", "1"}, {{1, 1}, {1, 1}}},
        {{first}, {"--resize", "1000x2"}, {{1000, 2}, {1000, 2}}},
        {{indexed}, {"--width", "26"}, {{26, 14}, {26, 14}}},
    };
    for (const auto& c : cases) {
        std::string options;
        for (const std::string& option : c.options) options += option + " ";
        SCOPED_TRACE(options + "on " + std::to_string(c.frames.size()) + " frames");
        const std::string out = TempPath("resized.gif");
        std::vector<std::string> arguments = c.options;
        // Frames are written whole, so that a stored frame's width and height are those of the
        // resized picture and not of a smaller changed area.
        arguments.push_back("--no-optimise");
        const QuorlanResult run = RunQuorlan(Create(out, c.frames, arguments));
        ASSERT_EQ(run.status, 0) << run.err;
        const DecodedGif gif = DecodeGif(out);
        EXPECT_EQ(gif.screenWidth, c.sizes[0].first);
        EXPECT_EQ(gif.screenHeight, c.sizes[0].second);
        // The table holds one entry more than there are frames, the screen's. This has to stop the
        // test on a mismatch, because the loop below indexes the table by frame number.
        ASSERT_EQ(gif.frames.size() + 1, c.sizes.size());
        for (size_t i = 0; i < gif.frames.size(); ++i) {
            EXPECT_EQ(gif.frames[i].width, c.sizes[i + 1].first) << "frame " << i;
            EXPECT_EQ(gif.frames[i].height, c.sizes[i + 1].second) << "frame " << i;
        }
    }
}

// Asks for the width the frame already has, which also leaves the height at 7. Indices are
// compared and not colours, since a resampled frame given a new palette could look the same and
// still number its colours differently.
TEST(CreateResizeTest, TheSizeAFrameAlreadyHasLeavesItUntouched) {
    const FrameFile indexed = MakeIndexedFrame("kept.png", 13, 7, 16, 3);
    const std::string out = TempPath("kept.gif");
    const QuorlanResult run = RunQuorlan(Create(out, {indexed.path}, {"--width", "13"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const DecodedGif gif = DecodeGif(out);
    ASSERT_EQ(gif.frames.size(), 1u);
    EXPECT_EQ(gif.frames[0].indices, indexed.indices);
}

// Resampling a flat picture averages equal values, so the result must be that value again, with no
// drift from filter weights, from rounding or at the borders.
TEST(CreateResizeTest, AFlatColourStaysExactlyThatColour) {
    const Colour colour{51, 102, 153};
    const std::string flat = FlatPng("flat.png", 37, 23, colour);
    // From 37 x 23 these sizes enlarge both sides, shrink the width while enlarging the height,
    // and shrink both, so each axis is tried in both directions.
    for (const std::string size : {"80x50", "9x31", "3x2"}) {
        SCOPED_TRACE(size);
        const std::string out = TempPath("flat.gif");
        const QuorlanResult run = RunQuorlan(Create(out, {flat}, {"--resize", size}));
        ASSERT_EQ(run.status, 0) << run.err;
        const DecodedGif gif = DecodeGif(out);
        ASSERT_EQ(gif.frames.size(), 1u);
        const std::vector<uint8_t> rgb = RgbOf(gif, gif.frames[0]);
        for (size_t i = 0; i < rgb.size(); i += 3) {
            // The inner parentheses keep the commas in the braces from splitting the macro's
            // arguments. The assertion ends the test at the first wrong pixel, where 80x50 could
            // otherwise report 4000 of them.
            ASSERT_EQ((Colour{rgb[i], rgb[i + 1], rgb[i + 2]}), colour) << "pixel " << i / 3;
        }
    }
}

// ImageMagick's Mitchell filter in linear RGB is the same kind of filter,
// computed its own way, so the colours agree only to a few levels; nearest
// neighbour would miss the blended edges by far more.
TEST(CreateResizeTest, EdgesBlendAsImageMagicksResizeInLinearLightDoes) {
    std::vector<uint8_t> rgb;
    for (uint32_t y = 0; y < 5; ++y) {
        for (uint32_t x = 0; x < 13; ++x) {
            // Three areas meet here: green at the lower left, dark in the rest of columns 0 to 5,
            // and light from column 6 on. Column 5 stays dark in every row, so green and light are
            // parted by a strip one pixel wide.
            const Colour c = y >= 3 && x < 5 ? Colour{32, 224, 32}
                             : x >= 6        ? Colour{240, 192, 128}
                                             : Colour{16, 32, 48};
            rgb.insert(rgb.end(), {c.red, c.green, c.blue});
        }
    }
    const std::string edges = TempPath("edges.png");
    WriteSamplesPng(edges, 13, 5, 3, rgb);
    const std::string out = TempPath("edges.gif");
    const QuorlanResult run = RunQuorlan(Create(out, {edges}, {"--resize", "31x11"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const DecodedGif gif = DecodeGif(out);
    ASSERT_EQ(gif.frames.size(), 1u);
    const std::vector<uint8_t> ours = RgbOf(gif, gif.frames[0]);

    const std::string magickPath = TempPath("edges-magick.png");
    // The exclamation mark makes ImageMagick use exactly 31 x 11 instead of keeping the aspect
    // ratio, and the single quotes guard it and the paths from the shell. Converting to linear RGB
    // before the resize and back to sRGB after it makes the blending happen in linear light. PNG24
    // asks for plain 8-bit RGB to read back.
    const std::string command = "convert '" + edges + "' -colorspace RGB -filter Mitchell -resize '31x11!' "
                                "-colorspace sRGB 'PNG24:" + magickPath + "' 2>/dev/null";
    // The test needs ImageMagick's convert command on the path; if it is absent or fails, the test
    // fails here and is not skipped.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> magick = ReadRgbPng(magickPath, width, height);
    ASSERT_EQ(width, 31u);
    ASSERT_EQ(height, 11u);
    // Equal lengths are required before the loop, which uses one index for both buffers.
    ASSERT_EQ(ours.size(), magick.size());
    size_t blended = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        EXPECT_NEAR(ours[i], magick[i], 6) << "pixel " << i / 3 << ", channel " << i % 3;
        // Only the red channel is counted, so a pixel counts at most once. The source has just the
        // reds 32, 240 and 16, so another value means neighbours were mixed; copying nearest
        // pixels would give a count of 0, against the more than 62 wanted from 341 pixels.
        if (i % 3 == 0 && ours[i] != 32 && ours[i] != 240 && ours[i] != 16) ++blended;
    }
    EXPECT_GT(blended, 31u * 2) << "edges are blended, not copied";
}

TEST(CreateResizeTest, FpsDropsFramesAndKeepsTheAnimationsLength) {
    std::vector<FrameFile> frames;
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i) {
        frames.push_back(MakeIndexedFrame("moving-" + std::to_string(i) + ".png", 9, 5, 16, i));
        paths.push_back(frames.back().path);
    }
    // Delays are in centiseconds. For each step of 100 / fps the first frame starting at or after
    // it is kept, and its delay runs to the next kept frame's start, or to the end. With delays
    // 3,3,10,1,1,20 the frames start at 0, 3, 6, 16, 17 and 18. Steps of 5 pick frame 0, then 6
    // for step 5, then 16 for both 10 and 15; step 20 finds nothing. The delays 6, 10 and 22 add
    // up to the original 38.
    const struct {
        std::vector<std::string> options;
        std::vector<size_t> kept;     // the input frames written
        std::vector<int> delays;      // theirs
    } cases[] = {
        {{"--delay", "2", "--fps", "30"}, {0, 2, 4, 5}, {4, 4, 2, 2}},  // steps 0, 3.33, 6.67, 10
        {{"--delay", "10", "--fps", "4"}, {0, 3, 5}, {30, 20, 10}},  // on steps of 25: 0, 30, 50
        {{"--delays", "3,3,10,1,1,20", "--fps", "20"}, {0, 2, 3}, {6, 10, 22}},
        {{"--delays", "50,50,50,50,50,7", "--fps", "0.75"}, {0, 3}, {150, 107}},
        {{"--delay", "10", "--fps", "10"}, {0, 1, 2, 3, 4, 5}, {10, 10, 10, 10, 10, 10}},
        {{"--delay", "1", "--fps", "1000"}, {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        std::string options;
        for (const std::string& option : c.options) options += option + " ";
        SCOPED_TRACE(options);
        const std::string out = TempPath("fps.gif");
        std::vector<std::string> arguments = c.options;
        arguments.push_back("--no-optimise");
        const QuorlanResult run = RunQuorlan(Create(out, paths, arguments));
        ASSERT_EQ(run.status, 0) << run.err;
        // The report must count the frames written, not those given, and its byte count must match
        // the file on disk.
        EXPECT_EQ(run.out, out + ": " + std::to_string(c.kept.size()) + " frame" + (c.kept.size() == 1 ? "" : "s") +
                               ", " + std::to_string(std::filesystem::file_size(out)) + " bytes\n");
        const DecodedGif gif = DecodeGif(out);
        ASSERT_EQ(gif.frames.size(), c.kept.size());
        for (size_t i = 0; i < c.kept.size(); ++i) {
            // Comparing with the input at the kept position shows which frame survived, which the
            // frame count and delays alone would not.
            EXPECT_EQ(gif.frames[i].indices, frames[c.kept[i]].indices) << "frame " << i;
            EXPECT_EQ(gif.frames[i].delay, c.delays[i]) << "frame " << i;
        }
    }
}

// Three frames of 5 start at 0, 5 and 10. Steps of 10 keep the first and the third, with delays 10
// and 5, so the total stays 15. Height 15 halves the 40 x 30 picture to 20 x 15.
TEST(CreateResizeTest, FpsAndResizeTogether) {
    const std::vector<std::string> paths{MakeRgbFrame("a.png", 40, 30, 0).path, MakeRgbFrame("b.png", 40, 30, 50).path,
                                         MakeRgbFrame("c.png", 40, 30, 100).path};
    const std::string out = TempPath("both.gif");
    const QuorlanResult run = RunQuorlan(Create(out, paths, {"--delay", "5", "--fps", "10", "--height", "15"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const DecodedGif gif = DecodeGif(out);
    EXPECT_EQ(gif.screenWidth, 20);
    EXPECT_EQ(gif.screenHeight, 15);
    ASSERT_EQ(gif.frames.size(), 2u);
    EXPECT_EQ(gif.frames[0].delay, 10);
    EXPECT_EQ(gif.frames[1].delay, 5);
}

TEST(CreateResizeTest, EachRefusedValueIsOneLineAndWritesNothing) {
    const std::string d = TempPath("refused");
    std::filesystem::create_directories(d);
    MakeRgbFrame("refused/frame.png", 40, 30, 0);
    MakeRgbFrame("refused/thin.png", 10, 1, 0);
    // Taken after the input frames are written and before the first run, so that it describes the
    // folder each refusal is checked against.
    const std::map<std::string, Bytes> before = Snapshot(d);
    const std::string kSide = " is not a number of pixels from 1 to 65535 (see quorlan create --help)";
    // Begins with the closing quote, unlike the two other endings, so the entries using it leave
    // the quoted value open.
    const std::string kResize = "' is not WIDTHxHEIGHT, such as 640x480, with each side from 1 to 65535";
    const std::string kRate = " is not a positive number (see quorlan create --help)";
    // Status 2 goes with options that are wrong in themselves, and status 1 with limits that
    // depend on the frame's size. For the 40 x 30 frame, width 400 gives 400 x 300 = 120000
    // pixels, above 100000, and height 65535 gives a width of 65535 * 40 / 30 = 87380. The rate
    // nan needs its own case because it compares false with everything, so a test for zero or less
    // would let it through.
    const struct {
        std::vector<std::string> options;
        int status;
        std::string problem;  // what follows "quorlan: " on the one line; "{D}" stands for the folder
    } cases[] = {
        {{"--width", "0"}, 2, "--width: '0'" + kSide},
        {{"--width", "-4"}, 2, "--width: '-4'" + kSide},
        {{"--width", "wide"}, 2, "--width: 'wide'" + kSide},
        {{"--width", "2.5"}, 2, "--width: '2.5'" + kSide},
        {{"--height", "65536"}, 2, "--height: '65536'" + kSide},
        {{"--resize", "640"}, 2, "--resize: '640" + kResize},
        {{"--resize", "0x480"}, 2, "--resize: '0x480" + kResize},
        {{"--resize", "640x"}, 2, "--resize: '640x" + kResize},
        {{"--resize", "-640x480"}, 2, "--resize: '-640x480" + kResize},
        {{"--resize", "640x65536"}, 2, "--resize: '640x65536" + kResize},
        {{"--resize", "640x480", "--width", "640"}, 2, "--width excludes --resize (see quorlan create --help)"},
        {{"--resize", "640x480", "--height", "480"}, 2, "--height excludes --resize (see quorlan create --help)"},
        {{"--fps", "0"}, 2, "--fps: '0'" + kRate},
        {{"--fps", "-12"}, 2, "--fps: '-12'" + kRate},
        {{"--fps", "fast"}, 2, "--fps: 'fast'" + kRate},
        {{"--fps", "inf"}, 2, "--fps: 'inf'" + kRate},
        {{"--fps", "nan"}, 2, "--fps: 'nan'" + kRate},
        {{"--width", "400", "--max-pixels", "100000"},
         1, "{D}/frame.png: resized to 400 x 300 pixels, more than the limit of 100000 pixels (--max-pixels)"},
        {{"--height", "65535"},
         1, "{D}/frame.png: resized to 87380 x 65535 pixels, larger than a GIF can hold (65535 x 65535)"},
    };
    for (const auto& c : cases) {
        std::string options;
        for (const std::string& option : c.options) options += option + " ";
        SCOPED_TRACE(options);
        // The output would go into the watched folder itself, so a file left behind would differ
        // from the snapshot.
        const QuorlanResult run = RunQuorlan(Create(d + "/out.gif", {d + "/frame.png"}, c.options));
        ExpectRefusedInOneLine(run, c.status, c.problem, d, before);
    }
}

}  // namespace
}  // namespace quorlan::testing
