// `quorlan demo` with no input: thirty drawn frames written, read back and
// extracted, checked with giflib and libpng.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/commands/ColourField.h"
#include "tests/cli/support/ColourError.h"
#include "tests/cli/support/GifFiles.h"
#include "tests/cli/support/PngFiles.h"
#include "tests/cli/support/QuorlanProcess.h"
#include "tests/cli/support/ViewerFrames.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One demo run serves the checks of what it wrote and printed.
class DemoTest : public ::testing::Test {
protected:
    // GoogleTest calls this once before the first test of the suite, so the demo runs once and
    // both tests read the same files and result. The status is not checked here but in SetUp,
    // before each test.
    static void SetUpTestSuite() {
        folder_ = new std::string(TempPath("demo-output"));
        run_ = new QuorlanResult(RunQuorlan({"demo", *folder_}));
    }
    static void TearDownTestSuite() {
        delete run_;
        delete folder_;
    }
    // A fatal failure here makes GoogleTest skip the test body, so a failed run is reported with
    // its error text and not through a demo.gif that may not exist.
    void SetUp() override { ASSERT_EQ(run_->status, 0) << run_->err; }

    static std::string* folder_;
    static QuorlanResult* run_;
};

std::string* DemoTest::folder_ = nullptr;
QuorlanResult* DemoTest::run_ = nullptr;

TEST_F(DemoTest, DrawsThirtyFramesThatGiflibDecodesCloseToWhatWasDrawn) {
    EXPECT_EQ(run_->err, "");  // no progress bar when standard error is not a terminal
    const DecodedGif gif = DecodeGif(*folder_ + "/demo.gif");
    EXPECT_EQ(gif.screenWidth, 320);
    EXPECT_EQ(gif.screenHeight, 240);
    EXPECT_EQ(gif.loopCount, 0);
    ASSERT_EQ(gif.frames.size(), 30u);
    const std::vector<RgbaFrame> shown = ViewerFrames(gif);
    for (size_t i = 0; i < gif.frames.size(); ++i) {
        // An empty local table means the frame takes its colours from the global one.
        EXPECT_TRUE(gif.frames[i].localTable.empty()) << "frame " << i << ": one palette for all";
        // The picture for frame i of 30 is drawn again at the same size, so no reference images
        // are stored. A GIF frame has at most 256 colours to draw with, hence a bound on the error
        // and not equality.
        EXPECT_LT(MeanRgbError(shown[i], cli::DrawColourField(static_cast<int32_t>(i), 30, 320, 240).samples), 12.0)
            << "frame " << i;
    }
}

TEST_F(DemoTest, ExtractsEveryFrameAndPrintsWhatInfoPrints) {
    const DecodedGif gif = DecodeGif(*folder_ + "/demo.gif");
    ASSERT_EQ(gif.frames.size(), 30u);
    for (int i = 0; i < 30; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/frames/frame-%03d.png", i);
        const IndexedPng png = ReadIndexedPng(*folder_ + name);
        EXPECT_EQ(png.indices, gif.frames[i].indices) << name;
        const std::vector<Colour> palette = PaletteOf(gif, gif.frames[i]);
        // This must end the test when it fails, because std::equal below reads as many entries
        // from the GIF's palette as the PNG has. The PNG may have fewer: a GIF colour table is
        // padded to a power of two.
        ASSERT_LE(png.palette.size(), palette.size()) << name;
        EXPECT_TRUE(std::equal(png.palette.begin(), png.palette.end(), palette.begin())) << name;
    }
    const std::string& out = run_->out;
    const std::string size = std::to_string(std::filesystem::file_size(*folder_ + "/demo.gif"));
    EXPECT_TRUE(Contains(out, "  screen   320 x 240\n")) << out;
    EXPECT_TRUE(Contains(out, "  images   30\n")) << out;
    EXPECT_TRUE(Contains(out, "  looping  0 (forever)\n")) << out;
    EXPECT_TRUE(Contains(out, "demo.gif: " + size + " bytes\n")) << out;
    EXPECT_TRUE(Contains(out, "time taken: ")) << out;
}

TEST(DemoDefaultsTest, WritesIntoTheCurrentFolderWithoutAnArgument) {
    const std::string folder = TempPath("here");
    std::filesystem::create_directories(folder);
    const QuorlanResult run = RunQuorlan({"demo", "--quiet"}, folder);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(DecodeGif(folder + "/demo.gif").frames.size(), 30u);
    // Frames count from 0, so 029 is the last of the thirty.
    EXPECT_TRUE(FileExists(folder + "/frames/frame-029.png"));
}

}  // namespace
}  // namespace quorlan::testing
