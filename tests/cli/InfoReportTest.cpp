/*
 * Checks the text and JSON reports of a GIF against a summary built in memory, so no file is read.
 * TwoFrames feeds both writers, and its two frames differ in each optional property: transparency,
 * interlacing and a local palette are off in the first and on in the second. A value changed there
 * has to be changed in the expectations of both report tests.
 */
#include "cli/commands/InfoReport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace quorlan::cli {
namespace {

// The first frame has transparent index 0 with its transparent flag off. That tells the flag from
// the index: the text must show "-" and the JSON must leave the index out.
GifSummary TwoFrames() {
    // index, width, height, {left, top, transparent index, delay}, palette size, local,
    // {disposal, transparent, control extension, interlaced}
    const FrameSummary first{0, 320, 240, FrameHeader{0, 0, 0, 5}, 256, false, FrameControl{0, false, false, false}};
    const FrameSummary second{1, 100, 50, FrameHeader{12, 34, 7, 150}, 16, true, FrameControl{2, true, true, true}};
    return GifSummary{"two.gif", GifHeader{320, 240, 2, 0}, {first, second}};
}

// A count of 0 means looping without end, so it must not read as "0 repetitions"; 1 has its own
// wording too.
TEST(InfoReportTest, SaysTheLoopingCountInWords) {
    EXPECT_EQ(LoopingInWords(0), "forever");
    EXPECT_EQ(LoopingInWords(1), "play once");
    EXPECT_EQ(LoopingInWords(3), "3 repetitions");
}

TEST(InfoReportTest, PrintsTheFileThenOneLinePerFrame) {
    std::ostringstream out;
    WriteInfoText(out, TwoFrames());
    // The whole text is compared, so column widths and spaces count as well. Delays are held in
    // hundredths of a second and shown in both units: 150 cs is 1500 ms.
    EXPECT_EQ(out.str(),
              "two.gif\n"
              "  screen   320 x 240\n"
              "  images   2\n"
              "  looping  0 (forever)\n"
              "\n"
              "  frame  left   top  width height  delay              transparent disposal interlaced  palette\n"
              "      0     0     0    320    240  5 cs (50 ms)                 -        0         no  256 global\n"
              "      1    12    34    100     50  150 cs (1500 ms)             7        2        yes  16 local\n");
}

TEST(InfoReportTest, PrintsTheSameAsJson) {
    std::ostringstream out;
    WriteInfoJson(out, TwoFrames());
    // Parsing first makes the test independent of key order and spacing, and it throws if the
    // output is not valid JSON.
    const nlohmann::json report = nlohmann::json::parse(out.str());
    EXPECT_EQ(report["file"], "two.gif");
    EXPECT_EQ(report["width"], 320);
    EXPECT_EQ(report["height"], 240);
    EXPECT_EQ(report["images"], 2);
    EXPECT_EQ(report["loopCount"], 0);
    EXPECT_EQ(report["looping"], "forever");
    // This has to stop the test on a wrong count, because operator[] on a const json array does
    // not check that the element exists.
    ASSERT_EQ(report["frames"].size(), 2u);
    const nlohmann::json& second = report["frames"][1];
    EXPECT_EQ(second["index"], 1);
    EXPECT_EQ(second["left"], 12);
    EXPECT_EQ(second["top"], 34);
    EXPECT_EQ(second["width"], 100);
    EXPECT_EQ(second["height"], 50);
    EXPECT_EQ(second["delayCentiseconds"], 150);
    EXPECT_EQ(second["delayMilliseconds"], 1500);
    EXPECT_EQ(second["disposal"], 2);
    EXPECT_EQ(second["transparent"], true);
    EXPECT_EQ(second["transparentIndex"], 7);
    EXPECT_EQ(second["interlaced"], true);
    const nlohmann::json& first = report["frames"][0];
    EXPECT_EQ(first["disposal"], 0);
    EXPECT_EQ(first["transparent"], false);
    EXPECT_FALSE(first.contains("transparentIndex")) << "the index means nothing without transparency";
    EXPECT_EQ(first["interlaced"], false);
    EXPECT_EQ(second["paletteSize"], 16);
    EXPECT_EQ(second["localPalette"], true);
    EXPECT_EQ(report["frames"][0]["localPalette"], false);
}

}  // namespace
}  // namespace quorlan::cli
