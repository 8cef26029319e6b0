// The host's PNG reading against files made by libpng's simplified API.
#include "cli/png/PngReader.h"

#include <gtest/gtest.h>

#include "cli/support/CliError.h"
#include "tests/cli/support/HostileFiles.h"
#include "tests/cli/support/PngFiles.h"
#include "tests/support/TestFiles.h"

namespace quorlan::cli {
namespace {

using quorlan::testing::Colour;
using quorlan::testing::TempPath;

// Spreads red evenly from 0 to 255 while green runs the other way: 4 colours get reds of 0, 85,
// 170 and 255. No two entries are alike, so a wrong order or swapped channels show. The max keeps
// a count of 1 from dividing by zero.
std::vector<Colour> Greys(int count) {
    std::vector<Colour> colours;
    for (int i = 0; i < count; ++i) {
        const auto level = static_cast<uint8_t>(i * 255 / std::max(count - 1, 1));
        colours.push_back(Colour{level, static_cast<uint8_t>(255 - level), 7});
    }
    return colours;
}

// Converts the colours given to the PNG writer into the reader's own type, so that the two can be
// compared.
Palette AsPalette(const std::vector<Colour>& colours) {
    Palette palette;
    for (const Colour& c : colours) palette.push_back(Rgb{c.red, c.green, c.blue});
    return palette;
}

// An empty result means that ReadPng succeeded.
std::string ProblemWith(const std::string& path) {
    try {
        ReadPng(path);
    } catch (const CliError& error) {
        return error.what();
    }
    return "";
}

TEST(PngReaderTest, KeepsTheIndicesAndPaletteOfIndexedPngsAtEveryDepth) {
    const struct {
        int colours;
        int bits;
        int32_t type;
    } cases[] = {{2, 1, 1}, {4, 2, 2}, {16, 4, 2}, {17, 8, 4}, {256, 8, 4}};
    for (const auto& c : cases) {
        const std::string path = TempPath("indexed-" + std::to_string(c.colours) + ".png");
        std::vector<uint8_t> indices;
        // Steps of 7 vary the neighbouring indices: with 16 colours they run 0, 7, 14, 5. At a
        // width of 5 the rows of 1, 2 and 4 bits end inside a byte, so the reader must skip the
        // padding at each row's end.
        for (int i = 0; i < 5 * 3; ++i) indices.push_back(static_cast<uint8_t>((i * 7) % c.colours));
        quorlan::testing::WriteIndexedPng(path, 5, 3, Greys(c.colours), indices);

        const PngHeader header = ReadPngHeader(path);
        EXPECT_TRUE(header.format.indexed);
        EXPECT_EQ(header.format.indexBits, c.bits) << c.colours << " colours";
        EXPECT_EQ(header.format.ImageType(), c.type) << c.colours << " colours";

        const Picture picture = ReadPng(path);
        EXPECT_EQ(picture.width, 5);
        EXPECT_EQ(picture.height, 3);
        // Samples are one index per byte whatever the depth in the file.
        EXPECT_EQ(picture.samples, indices) << c.colours << " colours";
        EXPECT_EQ(picture.palette, AsPalette(Greys(c.colours)));
        EXPECT_EQ(ReadPngPalette(path), AsPalette(Greys(c.colours)));
    }
}

// Alpha below one half makes a pixel transparent (and black); any other
// keeps its colour.
TEST(PngReaderTest, ReadsRgbGreyAndRgbaAsTrueColourWithTransparentPixelsMarked) {
    const struct {
        const char* name;
        int channels;
        std::vector<uint8_t> samples;
        std::vector<uint8_t> rgb;
        // One byte per pixel, 1 for transparent, and empty when the file has no alpha channel. The
        // "half" case sits on the threshold: 128 keeps its colour, 127 becomes transparent and
        // black.
        std::vector<uint8_t> transparent;
    } cases[] = {
        {"rgb", 3, {1, 2, 3, 250, 128, 0}, {1, 2, 3, 250, 128, 0}, {}},
        {"grey", 1, {0, 77}, {0, 0, 0, 77, 77, 77}, {}},
        {"rgba", 4, {200, 100, 50, 255, 200, 100, 50, 0}, {200, 100, 50, 0, 0, 0}, {0, 1}},
        {"half", 4, {200, 100, 50, 128, 255, 255, 255, 127}, {200, 100, 50, 0, 0, 0}, {0, 1}},
    };
    for (const auto& c : cases) {
        const std::string path = TempPath(std::string(c.name) + ".png");
        quorlan::testing::WriteSamplesPng(path, 2, 1, c.channels, c.samples);
        const Picture picture = ReadPng(path);
        EXPECT_FALSE(picture.format.indexed) << c.name;
        EXPECT_EQ(picture.format.ImageType(), 16) << c.name;
        EXPECT_EQ(picture.samples, c.rgb) << c.name;
        EXPECT_EQ(picture.transparent, c.transparent) << c.name;
    }
}

TEST(PngReaderTest, ReportsATrnsChunkForTheCallerToUse) {
    using quorlan::testing::MakeRawPng;
    const std::string indexed = TempPath("trns-indexed.png");
    // Colour type 3 is indexed, here with two palette entries and the tRNS alphas 0 and 128. The
    // image data is a filter byte of 0 followed by the indices 0 and 1.
    quorlan::testing::WriteBytes(indexed, MakeRawPng({2, 1, 3, {1, 2, 3, 4, 5, 6}, {0, 128}, {0, 0, 1}, true}));
    const std::string rgb = TempPath("trns-rgb.png");
    // For colour type 2 the tRNS chunk holds one colour as three big-endian 16-bit values, so
    // 0,10,0,20,0,30 is expected back as 10, 20, 30.
    quorlan::testing::WriteBytes(rgb, MakeRawPng({1, 1, 2, {}, {0, 10, 0, 20, 0, 30}, {0, 10, 20, 30}, true}));
    const std::string none = TempPath("trns-none.png");
    // The same pixel without a tRNS chunk, to show that the transparent colour is then left unset.
    quorlan::testing::WriteBytes(none, MakeRawPng({1, 1, 2, {}, {}, {0, 10, 20, 30}, true}));

    EXPECT_EQ(ReadPngHeader(indexed).paletteAlphas, (std::vector<uint8_t>{0, 128}));
    EXPECT_EQ(ReadPng(indexed).paletteAlphas, (std::vector<uint8_t>{0, 128}));
    EXPECT_FALSE(ReadPng(indexed).transparentColour);
    EXPECT_EQ(ReadPng(rgb).transparentColour, (Rgb{10, 20, 30}));
    EXPECT_TRUE(ReadPng(rgb).paletteAlphas.empty());
    EXPECT_FALSE(ReadPng(none).transparentColour);
}

TEST(PngReaderTest, NamesTheFileAndTheProblem) {
    const std::string text = TempPath("notes.png");
    // Ten bytes, longer than PNG's signature of eight, so the file is refused for its content and
    // not for being short.
    quorlan::testing::WriteBytes(text, {'h', 'e', 'l', 'l', 'o', ' ', 'p', 'n', 'g', '!'});
    const std::string cut = TempPath("cut.png");
    const std::string whole = TempPath("whole.png");
    quorlan::testing::WriteSamplesPng(whole, 64, 64, 3, std::vector<uint8_t>(64 * 64 * 3, 90));
    quorlan::testing::Bytes bytes = quorlan::testing::ReadBytes(whole);
    // Half the file still has its signature, so it counts as a PNG and has to be reported as
    // ending too soon.
    bytes.resize(bytes.size() / 2);
    quorlan::testing::WriteBytes(cut, bytes);

    EXPECT_EQ(ProblemWith(text), text + ": not a PNG file");
    EXPECT_EQ(ProblemWith(TempPath("missing.png")),
              TempPath("missing.png") + ": cannot open (No such file or directory)");
    EXPECT_EQ(ProblemWith(cut), cut + ": unreadable PNG (the file ends too soon)");
    try {
        ReadPngPalette(whole);
        // Reached only if nothing was thrown; the check in the catch block would then be skipped
        // silently.
        ADD_FAILURE() << "a true-colour PNG gave a palette";
    } catch (const CliError& error) {
        EXPECT_EQ(std::string(error.what()), whole + ": not an indexed PNG, so it has no palette");
    }
}

}  // namespace
}  // namespace quorlan::cli
