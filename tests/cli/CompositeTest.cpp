// `quorlan extract --composite` on corpus files, against ImageMagick's
// -coalesce (which agrees with browsers on disposal 0, 1 and 2) and, for
// disposal 3, against the browsers' rule applied here to giflib's decoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "tests/cli/support/GifFiles.h"
#include "tests/cli/support/PngFiles.h"
#include "tests/cli/support/QuorlanProcess.h"
#include "tests/cli/support/RgbaPngFiles.h"
#include "tests/cli/support/ViewerFrames.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

// Runs the program's composite extraction on GIFs and compares each PNG with a reference:
// ImageMagick's frames, the test suite's own pictures, or ViewerFrames applied to the decoded
// file. Both sides pass through Normalised first, so only visible differences count. FramePath
// builds the numbered file names for each of these sources from a printf pattern. Every test gives
// its runs their own temporary folder names, since extraction refuses a folder that already holds
// its frames.
std::string FramePath(const std::string& folder, const char* pattern, size_t index) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, static_cast<int>(index));
    return folder + "/" + name;
}

// Fully transparent pixels are alike whatever colour they carry.
RgbaFrame Normalised(RgbaFrame frame) {
    for (size_t i = 0; i < frame.size(); i += 4) {
        // Only alpha 0 is levelled; a partly transparent pixel keeps its colour, because there the
        // colour shows.
        if (frame[i + 3] == 0) frame[i] = frame[i + 1] = frame[i + 2] = 0;
    }
    return frame;
}

// The caller gives the number of frames, taken from an independent decoding or known beforehand,
// so the program's own output does not decide how many are compared. A failed run is reported with
// its error text, and reading still goes on.
std::vector<RgbaFrame> ExtractComposite(const std::string& gif, const std::string& folder, size_t count) {
    const QuorlanResult run = RunQuorlan({"extract", gif, folder, "--composite"});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<RgbaFrame> frames;
    for (size_t i = 0; i < count; ++i) {
        uint32_t width = 0, height = 0;
        frames.push_back(Normalised(ReadRgbaPng(FramePath(folder, "frame-%03d.png", i), width, height)));
    }
    return frames;
}

TEST(CompositeTest, AgreesWithImageMagickOnDisposalsNoneKeepAndClear) {
    ASSERT_EQ(std::system("convert -version >/dev/null 2>&1"), 0) << "ImageMagick's convert is needed";
    // A square that moves over a clear screen: create clears each frame
    // (disposal 2) before the next.
    std::vector<std::string> create{"create", TempPath("moving-square.gif")};
    for (int f = 0; f < 3; ++f) {
        std::vector<uint8_t> rgba(12 * 8 * 4, 0);
        for (int y = 2; y < 6; ++y) {
            // Frame f fills columns 3f to 3f + 3 of rows 2 to 5: 0 to 3, then 3 to 6, then 6 to 9.
            // Neighbouring squares share one column, and the rest of the old square must vanish.
            for (int x = 3 * f; x < 3 * f + 4; ++x) {
                uint8_t* p = &rgba[(y * 12 + x) * 4];
                p[0] = 250, p[1] = static_cast<uint8_t>(80 * f), p[2] = 10, p[3] = 255;
            }
        }
        create.push_back(TempPath("square-" + std::to_string(f) + ".png"));
        WriteSamplesPng(create.back(), 12, 8, 4, rgba);
    }
    ASSERT_EQ(RunQuorlan(create).status, 0);
    const DecodedGif made = DecodeGif(TempPath("moving-square.gif"));
    ASSERT_EQ(made.frames.size(), 3u);
    // Confirms that the file really asks for clearing; without that, the comparison below would
    // not exercise disposal 2 on it.
    EXPECT_EQ(made.frames[0].disposal, 2);
    const std::vector<std::string> files{TempPath("moving-square.gif"),
                                         CorpusPath("gif-test-suite/dispose-none.gif"),
                                         CorpusPath("gif-test-suite/dispose-keep.gif"),
                                         CorpusPath("gif-test-suite/transparent.gif"),
                                         CorpusPath("gif-test-suite/interlace.gif"),
                                         CorpusPath("wuffs/animated-red-blue.gif"),
                                         CorpusPath("wuffs/muybridge.gif")};
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        const DecodedGif gif = DecodeGif(name);
        const std::string base = TempPath(std::filesystem::path(name).stem().string());
        const std::vector<RgbaFrame> ours = ExtractComposite(name, base + "-ours", gif.frames.size());
        // convert does not create the folder it writes into.
        std::filesystem::create_directories(base + "-magick");
        // The %d is left for convert to fill with the frame number, from 0 and without padding.
        // PNG32 forces four channels even where a frame is opaque, and the quotes keep the shell
        // from splitting the paths.
        const std::string command = "convert '" + name + "' -coalesce 'PNG32:" + base + "-magick/%d.png' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        for (size_t i = 0; i < gif.frames.size(); ++i) {
            uint32_t width = 0, height = 0;
            const RgbaFrame magick = Normalised(ReadRgbaPng(FramePath(base + "-magick", "%d.png", i), width, height));
            EXPECT_EQ(width, static_cast<uint32_t>(gif.screenWidth));
            EXPECT_EQ(height, static_cast<uint32_t>(gif.screenHeight));
            // Compared inside EXPECT_TRUE, so that a mismatch names the frame instead of printing
            // every byte of both pictures.
            EXPECT_TRUE(ours[i] == magick) << "frame " << i;
        }
    }
}

// The test suite's own composited frames. Here ImageMagick 6 paints the
// background colour where no frame has drawn yet, which browsers leave clear.
TEST(CompositeTest, AgreesWithTheTestSuitesFramesOnClearingDisposal) {
    const struct {
        const char* gif;
        const char* expected;  // %d: the frame number
    } cases[] = {{"dispose-restore-background.gif", "animation-erase.%d.png"},
                 {"dispose-keep.gif", "animation-fill.%d.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gif);
        const std::string folder = CorpusPath("gif-test-suite");
        const std::vector<RgbaFrame> ours = ExtractComposite(folder + "/" + c.gif, TempPath(std::string("suite-") + c.gif), 4);
        // The loop bound matches the count passed to ExtractComposite above, so both sides have
        // pictures 0 to 3.
        for (size_t i = 0; i < 4; ++i) {
            uint32_t width = 0, height = 0;
            EXPECT_EQ(ours[i], Normalised(ReadRgbaPng(FramePath(folder, c.expected, i), width, height))) << "frame " << i;
        }
    }
}

// By the browsers' rule, applied here to giflib's decoding: disposal 3, and
// disposal 2 on a screen that frames do not cover.
TEST(CompositeTest, DisposalThreePutsBackWhatWasUnderTheFrame) {
    for (const char* file : {"gif-test-suite/dispose-restore-previous.gif", "wuffs/artificial-gif/background-color.gif"}) {
        SCOPED_TRACE(file);
        const std::string name = CorpusPath(file);
        const DecodedGif gif = DecodeGif(name);
        const std::vector<RgbaFrame> ours = ExtractComposite(name, TempPath("by-the-rule-" + std::filesystem::path(file).stem().string()), gif.frames.size());
        // Built from the decoded frames, not from the program's output, so an error in the
        // program's own compositing cannot appear on both sides.
        const std::vector<RgbaFrame> expected = ViewerFrames(gif);
        for (size_t i = 0; i < gif.frames.size(); ++i) EXPECT_EQ(ours[i], Normalised(expected[i])) << "frame " << i;
    }
}

TEST(CompositeTest, RefusesAnEarlierRunsFramesUnlessForced) {
    const std::string name = CorpusPath("gif-test-suite/dispose-keep.gif");
    const std::string folder = TempPath("twice");
    ASSERT_EQ(RunQuorlan({"extract", name, folder, "--composite"}).status, 0);
    // The first run left its frames in the folder, so the same command now ends with status 1;
    // with --force it succeeds again.
    EXPECT_EQ(RunQuorlan({"extract", name, folder, "--composite"}).status, 1);
    EXPECT_EQ(RunQuorlan({"extract", name, folder, "--composite", "--force"}).status, 0);
}

TEST(CompositeTest, WritesOnlyTheChosenFramesYetCompositesFromTheFirst) {
    const std::string name = CorpusPath("gif-test-suite/dispose-keep.gif");
    const DecodedGif gif = DecodeGif(name);
    // Frame numbers start at 0, so choosing frame 2 needs at least three frames.
    ASSERT_GE(gif.frames.size(), 3u);
    const std::string folder = TempPath("chosen");
    const QuorlanResult run = RunQuorlan({"extract", name, folder, "--composite", "--frames", "2"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder + "/frame-000.png"));
    uint32_t width = 0, height = 0;
    // The file keeps the frame's own number, 002, although it is the only one chosen. Its
    // reference is the full composite of frame 2, which includes what frames 0 and 1 left on the
    // screen, so skipping those two while drawing would show here.
    EXPECT_EQ(Normalised(ReadRgbaPng(folder + "/frame-002.png", width, height)), Normalised(ViewerFrames(gif)[2]));
}

}  // namespace
}  // namespace quorlan::testing
