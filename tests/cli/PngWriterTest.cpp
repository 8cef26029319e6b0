// The host's PNG writing, read back with libpng's simplified API.
#include "cli/png/PngWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "cli/png/PngQueue.h"
#include "cli/png/RgbaPngWriter.h"
#include "cli/support/CliError.h"
#include "tests/cli/support/PngFiles.h"
#include "tests/cli/support/RgbaPngFiles.h"
#include "tests/support/TestFiles.h"

namespace quorlan::cli {
namespace {

using quorlan::testing::Colour;
using quorlan::testing::IndexedPng;
using quorlan::testing::TempPath;

// An image packed as the library delivers it, from one index per pixel.
IndexedImage Packed(int bits, int32_t width, const std::vector<uint8_t>& indices, Palette palette) {
    IndexedImage image;
    image.width = width;
    // The division drops any remainder, so the number of indices must be a multiple of the width;
    // otherwise the last, partial row would lie past the end of the rows.
    image.height = static_cast<int32_t>(indices.size()) / width;
    image.bitsPerPixel = bits;
    image.palette = std::move(palette);
    // The rows start as zeros because the loop ORs the indices in, and spare bits after the last
    // pixel of a row stay zero.
    image.rows.assign(image.RowBytes() * static_cast<size_t>(image.height), 0);
    const int perByte = 8 / bits;
    for (size_t i = 0; i < indices.size(); ++i) {
        const size_t x = i % static_cast<size_t>(width);
        const size_t y = i / static_cast<size_t>(width);
        // The leftmost pixel takes the highest bits of its byte. At 4 bits pixel 0 shifts by 4 and
        // pixel 1 by 0; at 1 bit pixel 0 shifts by 7 and pixel 7 by 0. An index must fit its
        // depth, or its upper bits would spill into the pixel to the left.
        const int shift = 8 - bits * (1 + static_cast<int>(x % perByte));
        image.rows[y * image.RowBytes() + x / perByte] |= static_cast<uint8_t>(indices[i] << shift);
    }
    return image;
}

// Turns the writer's palette type into the reader's, so that the two can be compared entry by
// entry with one EXPECT_EQ.
std::vector<Colour> AsColours(const Palette& palette) {
    std::vector<Colour> colours;
    for (const Rgb& c : palette) colours.push_back(Colour{c.red, c.green, c.blue});
    return colours;
}

// The palettes of 2, 16 and 200 entries already cover their highest index (1, 15 and 199), so the
// writer has nothing to pad and what is read back must match exactly.
TEST(PngWriterTest, WritesTheDeliveredDepthIndicesAndPalette) {
    const Palette two{{255, 0, 0}, {0, 0, 255}};
    Palette sixteen, many;
    for (int i = 0; i < 16; ++i) sixteen.push_back(Rgb{static_cast<uint8_t>(i * 16), 1, 2});
    for (int i = 0; i < 200; ++i) many.push_back(Rgb{3, static_cast<uint8_t>(i), 4});
    const struct {
        int bits;
        Palette palette;
        std::vector<uint8_t> indices;
    } cases[] = {
        {1, two, {1, 0, 1, 1, 0, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1}},
        {4, sixteen, {15, 0, 3, 7, 9, 1, 2, 14, 4, 5}},
        {8, many, {199, 0, 17, 100, 42, 3}},
    };
    for (const auto& c : cases) {
        const std::string path = TempPath("frame-" + std::to_string(c.bits) + ".png");
        // Half the index count as width makes two rows of 10, 5 and 3 pixels. The 1-bit and 4-bit
        // rows therefore end partway through a byte, which shows up a writer that runs one row's
        // bits into the next.
        WriteIndexedPng(path, path, Packed(c.bits, static_cast<int32_t>(c.indices.size()) / 2, c.indices, c.palette),
                        std::nullopt);
        const IndexedPng png = quorlan::testing::ReadIndexedPng(path);
        EXPECT_EQ(png.bitDepth, c.bits);
        EXPECT_EQ(png.height, 2u);
        EXPECT_EQ(png.indices, c.indices) << c.bits << "-bit";
        EXPECT_EQ(png.palette, AsColours(c.palette)) << c.bits << "-bit";
        EXPECT_FALSE(png.hasTransparency);
    }
}

// The expected size is the largest of the palette's own length, the highest index used plus one
// and the transparent index plus one. Index 9 over three colours gives 10 entries, and transparent
// index 5 gives 6 although no pixel uses it.
TEST(PngWriterTest, PadsThePaletteWithBlackSoEveryIndexNamesAnEntry) {
    const Palette three{{9, 9, 9}, {8, 8, 8}, {7, 7, 7}};
    const struct {
        int bits;
        Palette palette;
        std::vector<uint8_t> indices;
        std::optional<uint8_t> transparent;
        size_t entries;
    } cases[] = {
        {8, three, {0, 1, 2, 1}, std::nullopt, 3},   // no padding needed
        {8, three, {0, 9, 2, 1}, std::nullopt, 10},  // an index past the palette
        {8, three, {0, 1, 2, 1}, 5, 6},              // the transparent index past it
        {8, {}, {0, 0}, std::nullopt, 1},            // no palette at all
        {4, three, {15, 0}, std::nullopt, 16},
        {1, {}, {1, 0}, std::nullopt, 2},
    };
    for (const auto& c : cases) {
        IndexedImage image = Packed(c.bits, static_cast<int32_t>(c.indices.size()), c.indices, c.palette);
        const Palette padded = PngPaletteFor(image, c.transparent);
        ASSERT_EQ(padded.size(), c.entries);
        for (size_t i = 0; i < padded.size(); ++i) {
            // Entries the palette had keep their place and colour; only the ones added after them
            // are black.
            EXPECT_EQ(padded[i], i < c.palette.size() ? c.palette[i] : Rgb{}) << "entry " << i;
        }
        const std::string path = TempPath("padded.png");
        // Writing and reading the same image shows that the padded palette makes a file libpng
        // accepts, with the out-of-range indices unchanged.
        WriteIndexedPng(path, path, image, c.transparent);
        EXPECT_EQ(quorlan::testing::ReadIndexedPng(path).indices, c.indices);
    }
}

// One bit addresses two entries, so 256 colours are cut to 2. The depth also outranks the
// transparent index: asking for index 200 must not lengthen the palette past what a 1-bit image
// can hold.
TEST(PngWriterTest, CutsAPaletteLargerThanTheDepthCanAddress) {
    Palette big(256, Rgb{1, 2, 3});
    const IndexedImage image = Packed(1, 2, {0, 1}, big);
    EXPECT_EQ(PngPaletteFor(image, std::nullopt).size(), 2u);
    EXPECT_EQ(PngPaletteFor(image, 200).size(), 2u);
}

TEST(PngWriterTest, MarksOnlyTheTransparentIndexTransparent) {
    const Palette four{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}};
    const std::string path = TempPath("transparent.png");
    WriteIndexedPng(path, path, Packed(8, 4, {0, 1, 2, 3}, four), uint8_t{2});
    const IndexedPng png = quorlan::testing::ReadIndexedPng(path);
    EXPECT_TRUE(png.hasTransparency);
    // Transparency is kept per palette entry: entry 2 has alpha 0 and the other three stay at 255,
    // while the pixel indices are left as they were.
    EXPECT_EQ(png.alphas, (std::vector<uint8_t>{255, 255, 0, 255}));
    EXPECT_EQ(png.indices, (std::vector<uint8_t>{0, 1, 2, 3}));
}

// The path says where the bytes go and the display name is what the user reads. Here they differ,
// so a message built from the temporary-looking path would fail the comparison.
TEST(PngWriterTest, NamesAFileItCannotWriteByItsDisplayName) {
    const std::string path = TempPath("no-such-folder/.frame.png.XXXXXX");
    try {
        WriteIndexedPng(path, "frame.png", Packed(8, 1, {0}, {{0, 0, 0}}), std::nullopt);
        // Reached only if no exception came, since the test would otherwise pass without having
        // checked a message.
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const CliError& error) {
        EXPECT_EQ(std::string(error.what()), "frame.png: cannot write (No such file or directory)");
    }
}

// A screen of a few colours in runs, with every alpha from clear to opaque,
// that differs from one stamp to the next.
std::vector<uint8_t> Screen(int32_t width, int32_t height, int stamp) {
    const uint8_t colours[4][4] = {{0, 0, 0, 0}, {255, 0, 0, 255}, {10, 200, 30, 128}, {1, 2, 3, 1}};
    std::vector<uint8_t> rgba;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Colours come in runs of three pixels, and as 7 % 4 is 3, each row starts one colour
            // earlier in the cycle than the row above. Raising the stamp by one moves the whole
            // pattern on by one colour.
            const uint8_t* c = colours[(x / 3 + y * 7 + stamp) % 4];
            rgba.insert(rgba.end(), c, c + 4);
            // Scattered pixels get an alpha of their own, cut to a byte. The colours repeat every
            // 4 stamps and these positions every 11, so the pattern as a whole repeats only after
            // 44, more than the 40 screens the queue test writes.
            if ((x * 31 + y * 17 + stamp) % 11 == 0) rgba.back() = static_cast<uint8_t>(x + y + stamp);
        }
    }
    return rgba;
}

// The colour type in the IHDR chunk, which follows the signature and the
// chunk's length, name, width, height and bit depth.
int ColourType(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Offset 25 is 8 bytes of signature, 4 of length, 4 of name, 4 of width, 4 of height and 1 of
    // depth. A missing or shorter file gives -1, which matches no colour type.
    return bytes.size() > 25 ? bytes[25] : -1;
}

void ExpectScreen(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& rgba) {
    uint32_t readWidth = 0, readHeight = 0;
    EXPECT_EQ(quorlan::testing::ReadRgbaPng(path, readWidth, readHeight), rgba) << path;
    EXPECT_EQ(readWidth, static_cast<uint32_t>(width));
    EXPECT_EQ(readHeight, static_cast<uint32_t>(height));
    // Type 6 is true colour with alpha. Equal pixels alone would not prove it, because libpng can
    // expand a palette or RGB file to RGBA as it reads.
    EXPECT_EQ(ColourType(path), 6) << path << " is not RGBA";
}

TEST(PngWriterTest, WritesAnRgbaScreenAsIs) {
    // The sizes include a single pixel, a single column and an odd-sized screen of about half a
    // megabyte, so row handling is tried at both extremes.
    const struct {
        int32_t width, height;
    } cases[] = {{1, 1}, {3, 2}, {1, 300}, {641, 203}};
    for (const auto& c : cases) {
        const std::string path = TempPath("rgba-" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png");
        const std::vector<uint8_t> rgba = Screen(c.width, c.height, 0);
        WriteRgbaPng(path, path, c.width, c.height, rgba);
        ExpectScreen(path, c.width, c.height, rgba);
    }
}

TEST(PngWriterTest, QueueWritesEachScreenToItsOwnFile) {
    const int32_t width = 97, height = 61;
    // The screens are kept so that the files can be compared once the queue is gone. As the stamps
    // differ, a screen written to another's path would be noticed.
    std::vector<std::vector<uint8_t>> screens;
    {
        PngQueue queue;
        for (int k = 0; k < 40; ++k) {
            screens.push_back(Screen(width, height, k));
            const std::string path = TempPath("queued-" + std::to_string(k) + ".png");
            queue.WriteRgba(path, path, width, height, screens.back());
        }
        // The files are opened only after this call and the end of the scope, so no write can
        // still be under way when they are read.
        queue.Finish();
    }
    for (size_t k = 0; k < screens.size(); ++k) {
        ExpectScreen(TempPath("queued-" + std::to_string(k) + ".png"), width, height, screens[k]);
    }
}

TEST(PngWriterTest, QueueWritesIndexedFramesAsWriteIndexedPngDoes) {
    const Palette two{{9, 9, 9}, {200, 100, 0}};
    const std::vector<uint8_t> indices{0, 1, 1, 0, 1, 1, 1, 0};
    {
        PngQueue queue;
        for (int k = 0; k < 20; ++k) {
            const std::string path = TempPath("queued-indexed-" + std::to_string(k) + ".png");
            // Depth alternates with every frame and transparency comes on every third, so 20
            // frames go through all six pairings. A setting carried over from one frame to another
            // would show. At 4 bits the palette still has two entries, as no index goes above 1.
            queue.WriteIndexed(path, path, Packed(k % 2 == 0 ? 1 : 4, 4, indices, two),
                               k % 3 == 0 ? std::optional<uint8_t>(1) : std::nullopt);
        }
        queue.Finish();
    }
    for (int k = 0; k < 20; ++k) {
        const IndexedPng png = quorlan::testing::ReadIndexedPng(TempPath("queued-indexed-" + std::to_string(k) + ".png"));
        EXPECT_EQ(png.bitDepth, k % 2 == 0 ? 1 : 4) << k;
        EXPECT_EQ(png.indices, indices) << k;
        EXPECT_EQ(png.palette, AsColours(two)) << k;
        EXPECT_EQ(png.hasTransparency, k % 3 == 0) << k;
    }
}

TEST(PngWriterTest, QueueReportsAScreenItCannotWriteByItsDisplayName) {
    const std::vector<uint8_t> rgba = Screen(8, 8, 0);
    auto queue = std::make_unique<PngQueue>();
    queue->WriteRgba(TempPath("queued-fine.png"), "fine.png", 8, 8, rgba);
    // This call stands outside the try block, so it must return normally even though the folder is
    // missing; the failure is expected later, from Finish.
    queue->WriteRgba(TempPath("no-such-folder/.frame.png.XXXXXX"), "frame.png", 8, 8, rgba);
    const std::string expected = "frame.png: cannot write (No such file or directory)";
    try {
        queue->Finish();
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const CliError& error) {
        EXPECT_EQ(std::string(error.what()), expected);
    }
    // Once one has failed the rest would be thrown away, so none is taken.
    try {
        queue->WriteRgba(TempPath("queued-after.png"), "after.png", 8, 8, rgba);
        ADD_FAILURE() << "took a screen after a failure";
    } catch (const CliError& error) {
        // The refusal repeats the first failure, naming frame.png and not after.png, so the user
        // learns which file went wrong first.
        EXPECT_EQ(std::string(error.what()), expected);
    }
    // Destroying the queue after a failure must not throw either. The unique_ptr lets the test do
    // so before it reads the file that was queued ahead of the failing one, which must still be
    // complete.
    queue.reset();
    ExpectScreen(TempPath("queued-fine.png"), 8, 8, rgba);
}

// Finish is left out on purpose, so the destructor meets whatever work is still outstanding. The
// test passes if it returns without crashing or hanging; it does not check which of the files were
// written.
TEST(PngWriterTest, QueueLeftUnfinishedStopsCleanly) {
    const std::vector<uint8_t> rgba = Screen(300, 200, 0);
    PngQueue queue;
    for (int k = 0; k < 30; ++k) {
        const std::string path = TempPath("abandoned-" + std::to_string(k) + ".png");
        queue.WriteRgba(path, path, 300, 200, rgba);
    }
}

}  // namespace
}  // namespace quorlan::cli
