// The video reader on its own: what it tells of a file, and frames read
// again, also out of order, as they were read the first time.
#include "cli/picture/VideoReader.h"

#include <gtest/gtest.h>

#include "cli/support/CliError.h"
#include "cli/support/ProgressBar.h"
#include "tests/support/TestFiles.h"

namespace quorlan::cli {
namespace {

using quorlan::testing::Bytes;
using quorlan::testing::FixturePath;
using quorlan::testing::ReadBytes;
using quorlan::testing::TempPath;
using quorlan::testing::WriteBytes;

// File names and contents are crossed: a PNG signature sits in an .mp4, a GIF in a .webm and a
// real WebM in a .png, so a check by extension would get all three wrong.
TEST(VideoReaderTest, TellsVideosFromPicturesAndOtherFilesByTheirContent) {
    const std::string png = TempPath("frame.mp4");
    WriteBytes(png, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    const std::string gif = TempPath("frame.webm");
    WriteBytes(gif, {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'});
    const std::string webm = TempPath("video.png");
    WriteBytes(webm, quorlan::testing::ReadBytes(FixturePath("video/thirty-fps.webm")));
    EXPECT_TRUE(IsVideo(FixturePath("video/ten-frames.mp4")));
    EXPECT_TRUE(IsVideo(webm));
    EXPECT_FALSE(IsVideo(png));
    EXPECT_FALSE(IsVideo(gif));
}

TEST(VideoReaderTest, ReadsAFrameAgainAsItReadItFirst) {
    ProgressBar progress(nullptr, "decode");
    // The range is a start and a length, so this one covers 0.1 s to 0.9 s. Eight delays of 10, in
    // hundredths of a second, add up to those 0.8 s.
    VideoReader reader(FixturePath("video/ten-frames.mp4"), VideoRange{0.1, 0.8}, 1000, progress);
    EXPECT_EQ(reader.Size().width, 32);
    EXPECT_EQ(reader.Size().height, 24);
    ASSERT_EQ(reader.Delays(), std::vector<int32_t>(8, 10));
    std::vector<std::vector<uint8_t>> inOrder;
    for (size_t i = 0; i < 8; ++i) {
        const Picture picture = reader.Read(i);
        ASSERT_EQ(picture.width, 32);
        ASSERT_EQ(picture.height, 24);
        EXPECT_FALSE(picture.format.indexed);
        ASSERT_EQ(picture.samples.size(), 32u * 24 * 3);
        inOrder.push_back(picture.samples);
    }
    // The loop above ended on the last frame, so 6 is a step back, 2 a longer one and then a
    // repeat, 7 a skip ahead and 0 a return to the start.
    for (size_t i : {6, 2, 2, 7, 0}) EXPECT_EQ(reader.Read(i).samples, inOrder[i]) << "frame " << i;
    // Without this, a reader that gave the same picture for every index would pass the comparisons
    // above.
    EXPECT_NE(inOrder[0], inOrder[1]);
}

// Every way out of the reader frees what the libraries took, which the
// memory checkers see here, in the tests' own process.
TEST(VideoReaderTest, RefusesWhatItCannotReadNamingTheFile) {
    const Bytes mp4 = ReadBytes(FixturePath("video/ten-frames.mp4"));
    const Bytes webm = ReadBytes(FixturePath("video/thirty-fps.webm"));
    Bytes damaged = mp4;
    // Overwrites bytes 100 to 159 and keeps the length, so this case differs from the cut ones,
    // which just end early.
    std::fill(damaged.begin() + 100, damaged.begin() + 160, 0xFF);
    const struct {
        std::string path;
        VideoRange range;
        std::string problem;
    } cases[] = {
        {quorlan::testing::WriteTemp("cut.mp4", Bytes(mp4.begin(), mp4.begin() + 200)), {},
         "cannot be opened as a video (Invalid data found when processing input)"},
        {quorlan::testing::WriteTemp("cut.webm", Bytes(webm.begin(), webm.begin() + 500)), {},
         "holds no video frame that can be decoded"},
        {quorlan::testing::WriteTemp("damaged.mp4", damaged), {}, "is a damaged video"},
        {FixturePath("video/ten-frames.mp4"), {0.95, 1.0}, "holds no video frame from 0.95 s to 1.95 s"},
        {quorlan::testing::WriteTemp("notes.txt", Bytes(40, 'x')), {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ProgressBar progress(nullptr, "decode");
        try {
            VideoReader reader(c.path, c.range, 1000, progress);
            // Reached when the constructor accepts the file; the refusal has to come from there,
            // as no frame is read here.
            ADD_FAILURE() << "read";
        } catch (const CliError& error) {
            // rfind from position 0 returns 0 just when the message starts with the expected text,
            // so more may follow. For notes.txt the problem is empty, which leaves the path and
            // the colon to check.
            EXPECT_EQ(std::string(error.what()).rfind(c.path + ": " + c.problem, 0), 0u) << error.what();
        }
    }
}

}  // namespace
}  // namespace quorlan::cli
