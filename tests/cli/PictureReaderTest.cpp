// The host's frame reading: PNG or JPEG by the first bytes, and JPEGs read
// against files made by libjpeg's compressor.
#include "cli/picture/PictureReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "cli/support/CliError.h"
#include "tests/cli/support/JpegFiles.h"
#include "tests/cli/support/PngFiles.h"
#include "tests/support/TestFiles.h"

namespace quorlan::cli {
namespace {

using quorlan::testing::Bytes;
using quorlan::testing::JpegColours;
using quorlan::testing::JpegRecipe;
using quorlan::testing::TempPath;

constexpr uint32_t kWidth = 37;  // not a multiple of the 8 or 16 pixels JPEG codes in blocks
// Two blocks of 8 and 7 rows over, so the picture ends inside a block at the bottom as well as at
// the right.
constexpr uint32_t kHeight = 23;

// Gives the message of the refusal, or an empty string when the picture was read. Anything thrown
// that is not a CliError passes through and fails the test.
std::string ProblemWith(const std::string& path) {
    try {
        ReadPicture(path);
    } catch (const CliError& error) {
        return error.what();
    }
    return "";
}

// Writes the same smooth picture with the given recipe and returns its path. A grey JPEG takes one
// sample per pixel, so for that recipe only the first of every three samples, the red one, is
// kept.
std::string JpegOf(const std::string& name, const JpegRecipe& recipe) {
    const std::string path = TempPath(name);
    std::vector<uint8_t> samples = quorlan::testing::SmoothRgb(kWidth, kHeight, 0);
    if (recipe.colours == JpegColours::Grey) {
        std::vector<uint8_t> grey;
        for (size_t i = 0; i < samples.size(); i += 3) grey.push_back(samples[i]);
        samples = grey;
    }
    quorlan::testing::WriteJpeg(path, kWidth, kHeight, recipe, samples);
    return path;
}

// Where the first scan's coded data starts: after the SOS marker's header.
size_t ScanDataStart(const Bytes& jpeg) {
    // Starts after the two bytes of the SOI marker, which has no length field, and then hops from
    // segment to segment. If no scan is found, the result is the size of the file, which the
    // caller's ASSERT_LT catches.
    for (size_t i = 2; i + 3 < jpeg.size();) {
        if (jpeg[i] != 0xFF) return jpeg.size();
        // The length is big-endian and counts its own two bytes but not the marker's two. Bytes 00
        // 10 mean 16, so the next marker is 18 bytes on.
        const size_t length = static_cast<size_t>(jpeg[i + 2]) << 8 | jpeg[i + 3];
        if (jpeg[i + 1] == 0xDA) return i + 2 + length;
        i += 2 + length;
    }
    return jpeg.size();
}

// Finds the first such byte pair without following segments, and gives the file's size if there is
// none. In coded scan data an FF that is not a marker is followed by 00, so a search for D9 does
// not stop inside the scan.
size_t MarkerAt(const Bytes& jpeg, uint8_t marker) {
    for (size_t i = 0; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) return i;
    }
    return jpeg.size();
}

TEST(PictureReaderTest, ReadsBaselineAndProgressiveColourAndGreyJpegsCloseToWhatWentIn) {
    const struct {
        const char* name;
        JpegRecipe recipe;
        // JPEG loses detail, so the samples are held to an average error and not to equality. The
        // limit is wider for the subsampled files, and widest for rough.jpg with its setting of 20
        // instead of 95.
        double meanError;  // over every channel of every pixel
    } cases[] = {
        {"baseline.jpg", {JpegColours::Colour, false, false, 95}, 1.5},
        {"progressive.jpg", {JpegColours::Colour, true, false, 95}, 1.5},
        {"subsampled.jpg", {JpegColours::Colour, false, true, 95}, 2.5},
        {"progressive-subsampled.jpg", {JpegColours::Colour, true, true, 95}, 2.5},
        {"grey.jpg", {JpegColours::Grey, false, false, 95}, 1.5},
        {"grey-progressive.jpg", {JpegColours::Grey, true, false, 95}, 1.5},
        {"rough.jpg", {JpegColours::Colour, false, true, 20}, 8},
    };
    const std::vector<uint8_t> source = quorlan::testing::SmoothRgb(kWidth, kHeight, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = JpegOf(c.name, c.recipe);
        // The size has a reading function of its own, so it is checked separately from the full
        // read and must agree with it.
        const PictureSize size = ReadPictureSize(path);
        EXPECT_EQ(size.width, kWidth);
        EXPECT_EQ(size.height, kHeight);
        const Picture picture = ReadPicture(path);
        EXPECT_EQ(picture.width, static_cast<int32_t>(kWidth));
        EXPECT_EQ(picture.height, static_cast<int32_t>(kHeight));
        EXPECT_FALSE(picture.format.indexed);
        EXPECT_TRUE(picture.transparent.empty());
        ASSERT_EQ(picture.samples.size(), source.size());
        // i - i % 3 below is the first sample of the pixel that i belongs to: for i = 5 it is 3.
        // Grey output is compared with that source sample in all three channels.
        const bool grey = c.recipe.colours == JpegColours::Grey;
        double total = 0;
        for (size_t i = 0; i < source.size(); ++i) {
            // A grey picture went in as the red channel alone, and comes out with three equal ones.
            total += std::abs(picture.samples[i] - source[grey ? i - i % 3 : i]);
            if (grey) {
                EXPECT_EQ(picture.samples[i], picture.samples[i - i % 3]) << "sample " << i;
            }
        }
        EXPECT_LT(total / static_cast<double>(source.size()), c.meanError);
    }
}

TEST(PictureReaderTest, ToldApartByTheirFirstBytesNotTheirNames) {
    const std::string pngNamedJpeg = TempPath("really-a-png.jpg");
    quorlan::testing::WriteSamplesPng(pngNamedJpeg, 3, 2, 3, std::vector<uint8_t>(3 * 2 * 3, 77));
    const std::string jpeg = JpegOf("really-a-jpeg.jpg", JpegRecipe{});
    const std::string jpegNamedPng = TempPath("really-a-jpeg.png");
    quorlan::testing::WriteBytes(jpegNamedPng, quorlan::testing::ReadBytes(jpeg));

    EXPECT_EQ(ReadPicture(pngNamedJpeg).samples, std::vector<uint8_t>(3 * 2 * 3, 77));
    EXPECT_EQ(ReadPictureSize(pngNamedJpeg).width, 3);
    // The JPEG is compared with the same bytes read under an honest name, since its samples need
    // not equal what was encoded. The PNG above is lossless and can be compared with its input
    // directly.
    EXPECT_EQ(ReadPicture(jpegNamedPng).samples, ReadPicture(jpeg).samples);
    EXPECT_EQ(ReadPictureSize(jpegNamedPng).width, kWidth);
}

TEST(PictureReaderTest, RefusesWhatIsNeitherOrDamagedInOneLineNamingTheFile) {
    const std::string baseline = JpegOf("whole.jpg", JpegRecipe{});
    const std::string progressive = JpegOf("whole-progressive.jpg", JpegRecipe{JpegColours::Colour, true, false, 95});
    const Bytes whole = quorlan::testing::ReadBytes(baseline);
    const Bytes wholeProgressive = quorlan::testing::ReadBytes(progressive);
    const size_t scan = ScanDataStart(whole);
    const size_t end = MarkerAt(whole, 0xD9);
    // The cases below rely on this order: (scan + end) / 2 has to fall within the coded data for
    // the cut and the planted marker to damage the scan and not the header.
    ASSERT_LT(scan, end);
    // Takes the bytes by value, as does the next lambda, so each case damages a fresh copy and the
    // whole file stays usable for the rest.
    const auto cut = [](Bytes bytes, size_t length) {
        bytes.resize(length);
        return bytes;
    };
    const auto changed = [](Bytes bytes, size_t at, std::initializer_list<uint8_t> with) {
        std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return bytes;
    };
    // Counted from here, the marker takes bytes 0 and 1, the length 2 and 3, the precision 4, the
    // height 5 and 6 and the width 7 and 8. That is why zero-width.jpg writes its two zeros at
    // frame + 7.
    const size_t frame = MarkerAt(whole, 0xC0);  // SOF0: length, precision, height, width
    const struct {
        const char* name;
        Bytes bytes;
        // Left empty where the wording is libjpeg's own; then only the path, the "unreadable JPEG
        // (" in front and the closing bracket are checked.
        std::string problem;  // after "PATH: "
    } cases[] = {
        {"empty.jpg", {}, "not a PNG or JPEG file"},
        {"text.jpg", {'J', 'F', 'I', 'F', '?'}, "not a PNG or JPEG file"},
        {"signature-only.jpg", {0xFF, 0xD8, 0xFF}, "unreadable JPEG (Premature end of JPEG file)"},
        {"cut-in-header.jpg", cut(whole, scan / 2), "unreadable JPEG (Premature end of JPEG file)"},
        {"cut-in-scan.jpg", cut(whole, (scan + end) / 2), "unreadable JPEG (Premature end of JPEG file)"},
        {"cut-before-end.jpg", cut(whole, end), "unreadable JPEG (Premature end of JPEG file)"},
        {"cut-progressive.jpg", cut(wholeProgressive, wholeProgressive.size() / 2),
         "unreadable JPEG (Premature end of JPEG file)"},
        {"marker-in-scan.jpg", changed(whole, (scan + end) / 2, {0xFF, 0xD0}), ""},
        {"zero-width.jpg", changed(whole, frame + 7, {0, 0}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempPath(c.name);
        quorlan::testing::WriteBytes(path, c.bytes);
        const std::string problem = ProblemWith(path);
        EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
        if (!c.problem.empty()) {
            EXPECT_EQ(problem, path + ": " + c.problem);
        } else {
            // libjpeg's own words for the damage, whatever they are.
            EXPECT_EQ(problem.rfind(path + ": unreadable JPEG (", 0), 0u) << problem;
            EXPECT_EQ(problem.back(), ')') << problem;
        }
    }
}

TEST(PictureReaderTest, RefusesCmykJpegs) {
    const std::string path = TempPath("cmyk.jpg");
    quorlan::testing::WriteJpeg(path, 8, 8, JpegRecipe{JpegColours::Cmyk, false, false, 90},
                                std::vector<uint8_t>(8 * 8 * 4, 40));
    const std::string problem = path + ": is a CMYK JPEG; only colour (RGB) and greyscale JPEGs can be frames";
    EXPECT_EQ(ProblemWith(path), problem);
    // ProblemWith covers only the full read, so the size is tried here by hand and must be refused
    // in the same words.
    try {
        ReadPictureSize(path);
        // Without this the test would pass if nothing were thrown, because the comparison sits in
        // the catch block.
        ADD_FAILURE() << "the size of a CMYK JPEG was read";
    } catch (const CliError& error) {
        EXPECT_EQ(error.what(), problem);
    }
}

// Each scan of a progressive JPEG is decoded over the whole picture, so
// their number is bounded: a real file has about ten.
TEST(PictureReaderTest, RefusesAProgressiveJpegOfMoreThan500Scans) {
    const std::string many = TempPath("many-scans.jpg");
    const std::string most = TempPath("most-scans.jpg");
    // 501 and 500 pin the limit from both sides: the first must be refused and the second still
    // read without complaint.
    quorlan::testing::WriteJpegOfScans(many, 501);
    quorlan::testing::WriteJpegOfScans(most, 500);
    EXPECT_EQ(ProblemWith(many), many + ": unreadable JPEG (more than 500 progressive scans)");
    EXPECT_EQ(ProblemWith(most), "");
}

}  // namespace
}  // namespace quorlan::cli
