// The sink as the library drives it: type, size, palette, then rows counted
// from the bottom in any order.
#include "cli/gif/FrameSink.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorlan::cli {
namespace {

// A row buffer as the library hands it: ((width + 31) / 32) * 32 bytes.
std::vector<uint8_t> RowBuffer(int32_t width, std::vector<uint8_t> packed) {
    // The rounding counts pixels, not bits: a width of 10 gives 41 / 32 * 32 = 32 bytes, so two
    // packed bytes are followed by 30 zeros.
    packed.resize(static_cast<size_t>((width + 31) / 32 * 32), 0);
    return packed;
}

// The leftmost pixel sits in the highest bits. 0xB1 0xC0 is 1011 0001 1100 0000, whose first ten
// bits are the expected indices; 0x12 0xF0 gives the nibbles 1, 2 and 15, and the last nibble is
// padding.
TEST(FrameSinkTest, KeepsRowsTopFirstAtEachPacking) {
    const struct {
        int32_t type;
        int bits;
        int32_t width;
        std::vector<uint8_t> bottomRow;
        std::vector<uint8_t> topRow;
        std::vector<uint8_t> topIndices;
    } cases[] = {
        {kImageTwoColours, 1, 10, {0x00, 0x00}, {0xB1, 0xC0}, {1, 0, 1, 1, 0, 0, 0, 1, 1, 1}},
        {kImageSixteenColours, 4, 3, {0x00, 0x00}, {0x12, 0xF0}, {1, 2, 15}},
        {kImage256Colours, 8, 3, {0, 0, 0}, {7, 200, 255}, {7, 200, 255}},
    };
    for (const auto& c : cases) {
        FrameSink sink;
        sink.SetType(0, 0, c.type);
        sink.SetSize(0, 0, c.width, 2);
        // Interlaced order would deliver the top row (number 1) first.
        sink.SetRow(0, 0, 1, RowBuffer(c.width, c.topRow).data());
        sink.SetRow(0, 0, 0, RowBuffer(c.width, c.bottomRow).data());
        const IndexedImage image = sink.TakeImage();
        EXPECT_EQ(image.bitsPerPixel, c.bits);
        // A kept row has its packed size, not that of the padded buffer: 10 one-bit pixels take 2
        // bytes, and so do 3 four-bit ones.
        EXPECT_EQ(image.RowBytes(), c.topRow.size());
        for (int32_t x = 0; x < c.width; ++x) {
            EXPECT_EQ(image.IndexAt(x, 0), c.topIndices[x]) << "type " << c.type << " x " << x;
            // The bottom row is all zeros and the top row is not, so rows kept upside down would
            // fail here.
            EXPECT_EQ(image.IndexAt(x, 1), 0) << "type " << c.type << " x " << x;
        }
    }
}

TEST(FrameSinkTest, KeepsThePaletteEntriesItWasGiven) {
    uint8_t entries[1024] = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0};
    FrameSink sink;
    // The last argument is a length in bytes, at four bytes an entry: 8 gives two colours, the
    // fourth byte of each is dropped, and the third colour in the buffer is not taken.
    sink.SetPalette(0, 0, entries, 8);
    EXPECT_EQ(sink.Image().palette, (Palette{{10, 20, 30}, {40, 50, 60}}));
    sink.SetPalette(0, 0, entries, 0);
    EXPECT_TRUE(sink.Image().palette.empty());
}

TEST(FrameSinkTest, HoldsNoRowsForAHeaderAndZeroRowsThatNeverCame) {
    FrameSink sink;
    sink.SetType(0, 0, kImage256Colours);
    sink.SetSize(0, 0, 4, 3);
    EXPECT_TRUE(sink.Image().rows.empty());
    // In a picture 3 rows high, number 2 is the top row, so its bytes come first in the 4 x 3 = 12
    // kept. Rows 1 and 0 are not delivered and stay zero.
    sink.SetRow(0, 0, 2, RowBuffer(4, {9, 9, 9, 9}).data());
    sink.SetRow(0, 0, 3, RowBuffer(4, {5, 5, 5, 5}).data());  // past the top: ignored
    sink.SetRow(0, 0, -1, RowBuffer(4, {5, 5, 5, 5}).data());
    const IndexedImage image = sink.TakeImage();
    ASSERT_EQ(image.rows.size(), 12u);
    EXPECT_EQ(image.rows, (std::vector<uint8_t>{9, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(image.MaxIndex(), 9);
}

TEST(FrameSinkTest, SendsRowsFromTheTopInOrderAndKeepsNone) {
    // Each row's first byte is 10 plus its number, so firstBytes shows which rows were passed on
    // and in what order. The result tells whether the sink counts the picture as complete.
    const auto streamed = [](const std::vector<int32_t>& rowNumbers, std::vector<uint8_t>& firstBytes) {
        FrameSink sink;
        sink.SetType(0, 0, kImage256Colours);
        sink.SetSize(0, 0, 2, 3);
        sink.SendRowsTo([&](const uint8_t* row) { firstBytes.push_back(row[0]); });
        for (const int32_t row : rowNumbers) {
            sink.SetRow(0, 0, row, RowBuffer(2, {static_cast<uint8_t>(10 + row), 0}).data());
        }
        EXPECT_TRUE(sink.Image().rows.empty());
        return sink.AllRowsSent();
    };
    std::vector<uint8_t> inOrder;
    EXPECT_TRUE(streamed({2, 1, 0}, inOrder));  // numbered from the bottom: the top row first
    EXPECT_EQ(inOrder, (std::vector<uint8_t>{12, 11, 10}));
    std::vector<uint8_t> interlaced;
    // Row 0 comes where row 1 is due, which ends the sending; row 1 is not sent either when it
    // arrives late.
    EXPECT_FALSE(streamed({2, 0, 1}, interlaced));
    EXPECT_EQ(interlaced, (std::vector<uint8_t>{12}));  // nothing after the first row out of order
    std::vector<uint8_t> cutShort;
    // Rows 2 and 1 are in order, but row 0 does not come, so the picture is not complete.
    EXPECT_FALSE(streamed({2, 1}, cutShort));
}

}  // namespace
}  // namespace quorlan::cli
