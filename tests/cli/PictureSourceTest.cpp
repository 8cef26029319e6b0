// The source as the library drives it: size, type, palette, then rows
// counted from the bottom into a buffer of ((width * 3 + 31) / 32) * 32 bytes.
#include "cli/gif/PictureSource.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorlan::cli {
namespace {

// Builds a picture from one index per byte, top row first. The height follows from the number of
// indices, so that number has to be a multiple of the width; a remainder would be dropped by the
// division.
Picture IndexedPicture(int bits, int32_t width, std::vector<uint8_t> indices, Palette palette = {}) {
    Picture picture;
    picture.width = width;
    picture.height = static_cast<int32_t>(indices.size()) / width;
    picture.format = PictureFormat{true, bits};
    picture.palette = std::move(palette);
    picture.samples = std::move(indices);
    return picture;
}

// Asks for one row and returns its first meaningful bytes; what lies in the buffer beyond them is
// not checked. For a width of 10 the buffer has (30 + 31) / 32 * 32 = 32 bytes. The 0xEE filling
// makes bytes the source did not write recognisable.
std::vector<uint8_t> RowFrom(PictureSource& source, int32_t width, int32_t row, size_t meaningful) {
    std::vector<uint8_t> buffer(static_cast<size_t>((width * 3 + 31) / 32 * 32), 0xEE);
    source.GetRow(0, 0, row, buffer.data());
    buffer.resize(meaningful);
    return buffer;
}

TEST(PictureSourceTest, PacksRowsInTheLayoutOfTheImageType) {
    const struct {
        int bits;
        int32_t type;
        std::vector<uint8_t> topIndices;
        // The first pixel goes into the highest bits. In the 1-bit case 1,0,1,1,0,0,0,1 gives
        // 0xB1, and the last two ones, padded with zeros, give 0xC0. Indices of 2 bits are widened
        // to 4, so 1,2,3 becomes 0x12, 0x30.
        std::vector<uint8_t> packed;
    } cases[] = {
        {1, kImageTwoColours, {1, 0, 1, 1, 0, 0, 0, 1, 1, 1}, {0xB1, 0xC0}},
        {2, kImageSixteenColours, {1, 2, 3}, {0x12, 0x30}},
        {4, kImageSixteenColours, {1, 2, 15}, {0x12, 0xF0}},
        {8, kImage256Colours, {7, 200, 255}, {7, 200, 255}},
    };
    for (const auto& c : cases) {
        const int32_t width = static_cast<int32_t>(c.topIndices.size());
        std::vector<uint8_t> indices = c.topIndices;
        indices.resize(indices.size() * 2, 0);  // a bottom row of zeros
        const Picture picture = IndexedPicture(c.bits, width, indices);
        PictureSource source(picture);
        int32_t type = 0;
        source.GetType(0, 0, &type);
        EXPECT_EQ(type, c.type);
        // With two rows counted from the bottom, row 1 is the top one and row 0 the row of zeros.
        EXPECT_EQ(RowFrom(source, width, 1, c.packed.size()), c.packed) << c.bits << "-bit";
        EXPECT_EQ(RowFrom(source, width, 0, c.packed.size()), std::vector<uint8_t>(c.packed.size(), 0));
    }
}

TEST(PictureSourceTest, GivesTrueColourRowsAsTheyAreFromTheBottomUp) {
    Picture picture;
    picture.width = 2;
    picture.height = 2;
    picture.samples = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // top row first
    PictureSource source(picture);
    int32_t width = 0, height = 0, type = 0;
    source.GetSize(0, 0, &width, &height);
    source.GetType(0, 0, &type);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(type, kImageTrueColour);
    EXPECT_EQ(RowFrom(source, 2, 0, 6), (std::vector<uint8_t>{7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(RowFrom(source, 2, 1, 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(PictureSourceTest, FillsAll256PaletteEntriesPaddingWithBlack) {
    const Picture picture = IndexedPicture(8, 1, {0}, Palette{{10, 20, 30}, {40, 50, 60}});
    PictureSource source(picture);
    // 256 entries of four bytes: red, green, blue and a zero. Starting from 0xEE shows that the
    // 254 unused entries are really written as black and not just left alone.
    std::vector<uint8_t> entries(1024, 0xEE);
    source.GetPalette(0, 0, entries.data());
    std::vector<uint8_t> expected(1024, 0);
    const uint8_t first[] = {10, 20, 30, 0, 40, 50, 60, 0};
    std::copy(std::begin(first), std::end(first), expected.begin());
    EXPECT_EQ(entries, expected);
}

TEST(PictureSourceTest, LeavesTheBufferAloneForARowOutsideThePicture) {
    // Two indices at a width of 2 make a single row, so rows 1 and -1 lie just past either end.
    const Picture picture = IndexedPicture(8, 2, {1, 2});
    PictureSource source(picture);
    EXPECT_EQ(RowFrom(source, 2, 1, 2), (std::vector<uint8_t>{0xEE, 0xEE}));
    EXPECT_EQ(RowFrom(source, 2, -1, 2), (std::vector<uint8_t>{0xEE, 0xEE}));
}

}  // namespace
}  // namespace quorlan::cli
