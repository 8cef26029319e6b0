// The frame reader: row order and progress, packing at the context's depth,
// the checks made before the first row, failures part way through, the
// corpus frames, and every file closed whatever fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "context/ReadWriteContext.h"
#include "gifformat/GifLayout.h"
#include "gifread/FrameReader.h"
#include "gifread/RowDecoder.h"
#include "tests/doubles/FileFaults.h"
#include "tests/doubles/HostDoubles.h"
#include "tests/gifread/IndexedGif.h"
#include "tests/gifread/LzwStreams.h"
#include "tests/support/FaultSweep.h"
#include "tests/support/GifBuilder.h"
#include "tests/support/TestFiles.h"
#include "tests/gifread/ExportAnswer.h"

namespace quorlan::testing {
namespace {


size_t RowBytes(int32_t width) { return static_cast<size_t>((width + 31) / 32 * 32); }

// Rows of indices as 8-bit rows reach the sink: zeros to the buffer's end.
Rows Padded(Rows rows, int32_t width) {
    for (Bytes& row : rows) row.resize(RowBytes(width), 0);
    return rows;
}

// A GIF89a with a 4-entry global table and one frame: the descriptor with
// packed (no local table), then imageData as given, then the trailer.
Bytes HandMadeGif(uint16_t width, uint16_t height, uint8_t packed, const Bytes& imageData) {
    return GifBuilder()
        .header()
        .screen(width, height, 0x81)
        .raw(Bytes(12, 0x40))
        .descriptor(0, 0, width, height, packed)
        .raw(imageData)
        .trailer()
        .bytes();
}

std::string WriteGif(const Bytes& gif, const std::string& name = "frame.gif") {
    const std::string path = TempPath(name);
    WriteBytes(path, gif);
    return path;
}

std::vector<std::string> Described(const CallLog& log) {
    std::vector<std::string> calls;
    for (const HostCall& call : log) calls.push_back(Describe(call));
    return calls;
}

// The host's side of one ReadAnimGIFframe, as ReadFrameHeader leaves it:
// the context describes the frame and the sink knows its size.
struct FrameRead {
    CallLog log;
    RecordingSink sink{log};
    RecordingProgress progress;
    ReadWriteContext ctx;

    FrameRead(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t frameNumber = 0,
              int32_t cancelAtIndex = -1)
        : progress(log, cancelAtIndex) {
        ctx.width = width;
        ctx.height = height;
        ctx.bitsPerPixel = bitsPerPixel;
        ctx.frameNumber = frameNumber;
        sink.SetSize(0, 0, width, height);
        log.clear();
    }

    int32_t run(const std::string& path, bool withProgress = true) {
        return ExportAnswer(ReadAnimGIFframe(path.c_str(), &sink, withProgress ? &progress : nullptr, ctx));
    }

    // Rows by their number from the top, from the rows the sink received.
    Rows topDown() const {
        Rows rows(static_cast<size_t>(ctx.height));
        for (size_t i = 0; i < sink.rows.size(); ++i) rows[ctx.height - 1 - sink.rowNumbers[i]] = sink.rows[i];
        return rows;
    }
};

// What the host hears when rows gifRows are delivered, each after its Step;
// stoppedAt, when given, is a Step answered with 0 or followed by a failed row.
std::vector<std::string> RowCalls(int32_t height, const std::vector<int32_t>& gifRows, int32_t stoppedAt = -1) {
    CallLog log = {{"Begin", {}}};
    for (size_t i = 0; i < gifRows.size(); ++i) {
        log.push_back({"Step", {static_cast<int32_t>(i), height}});
        log.push_back({"SetRow", {0, 0, height - 1 - gifRows[i]}});
    }
    if (stoppedAt >= 0) log.push_back({"Step", {stoppedAt, height}});
    log.push_back({"End", {}});
    return Described(log);
}

int32_t CountOf(const CallLog& log, const std::string& name) {
    const auto named = [&](const HostCall& call) { return call.name == name; };
    return static_cast<int32_t>(std::count_if(log.begin(), log.end(), named));
}

class FrameReaderTest : public ::testing::Test {
protected:
    void SetUp() override { ResetFileFaults(); }
    void TearDown() override { EXPECT_EQ(OpenHandleCount(), 0); }
};

TEST_F(FrameReaderTest, RowsArriveInTheFilesOrderNumberedFromTheBottom) {
    const std::vector<std::vector<int32_t>> interlacedOrders = {
        {0},
        {0, 1},
        {0, 2, 1},
        {0, 2, 1, 3},
        {0, 4, 2, 1, 3},
        {0, 4, 2, 1, 3, 5},
        {0, 4, 2, 6, 1, 3, 5},
        {0, 4, 2, 6, 1, 3, 5, 7},
        {0, 8, 4, 2, 6, 1, 3, 5, 7},
        {0, 8, 4, 2, 6, 1, 3, 5, 7, 9},
    };
    for (bool interlaced : {false, true}) {
        for (int32_t height = 1; height <= 10; ++height) {
            std::vector<int32_t> order(static_cast<size_t>(height));
            for (int32_t row = 0; row < height; ++row) order[row] = row;
            if (interlaced) order = interlacedOrders[height - 1];
            // Every pixel of a row holds the row's number from the top.
            Rows fileOrder;
            for (int32_t gifRow : order) fileOrder.push_back(Bytes(3, static_cast<uint8_t>(gifRow)));

            FrameRead read(3, height, 8);
            EXPECT_EQ(read.run(WriteGif(IndexedGif(3, fileOrder, interlaced, 4))), 1);
            EXPECT_EQ(Described(read.log), RowCalls(height, order))
                << (interlaced ? "interlaced" : "in sequence") << ", height " << height;
            const Rows rows = read.topDown();
            for (int32_t row = 0; row < height; ++row) {
                Bytes expected(RowBytes(3), 0);
                std::fill(expected.begin(), expected.begin() + 3, static_cast<uint8_t>(row));
                EXPECT_EQ(rows[row], expected) << "row " << row << " of " << height;
            }
        }
    }
}

TEST_F(FrameReaderTest, CancelledStepEndsTheFrame) {
    const Rows rows = {{0}, {1}, {2}, {3}, {0}, {1}};
    const std::string path = WriteGif(IndexedGif(1, rows, false, 2));
    for (int32_t cancelAt : {0, 3, 5}) {
        FrameRead read(1, 6, 8, 0, cancelAt);
        EXPECT_EQ(read.run(path), 0);
        std::vector<int32_t> delivered;
        for (int32_t row = 0; row < cancelAt; ++row) delivered.push_back(row);
        EXPECT_EQ(Described(read.log), RowCalls(6, delivered, cancelAt)) << "cancelled at " << cancelAt;
    }
}

TEST_F(FrameReaderTest, WithoutProgressEveryRowIsDelivered) {
    // Interlaced, height 3: the file holds rows 0, 2, 1.
    const Rows fileOrder = {{1, 2}, {3, 0}, {2, 2}};
    FrameRead read(2, 3, 8);
    EXPECT_EQ(read.run(WriteGif(IndexedGif(2, fileOrder, true, 2)), false), 1);
    EXPECT_EQ(Names(read.log), (std::vector<std::string>{"SetRow", "SetRow", "SetRow"}));
    EXPECT_EQ(read.topDown(), Padded({{1, 2}, {2, 2}, {3, 0}}, 2));
}

struct PackingCase {
    const char* name;
    int32_t bitsPerPixel;
    int32_t colourBits;  // of the file, wide enough for the indices
    Bytes indices;
    Bytes packed;  // then zeros to the end of the buffer
};

TEST_F(FrameReaderTest, RowsArePackedAtTheContextsDepth) {
    const PackingCase cases[] = {
        {"ten pixels at 1 bit", 1, 1, {1, 0, 1, 1, 0, 0, 0, 1, 1, 1}, {0xB1, 0xC0}},
        {"nine pixels at 1 bit", 1, 1, {1, 0, 1, 1, 0, 0, 0, 1, 1}, {0xB1, 0x80}},
        {"three pixels at 4 bits", 4, 4, {1, 2, 15}, {0x12, 0xF0}},
        {"three pixels at 8 bits", 8, 4, {1, 2, 15}, {1, 2, 15}},
        {"thirty-three pixels at 8 bits", 8, 4, Bytes(33, 7), Bytes(33, 7)},
        {"a depth with no layout", 2, 4, {1, 2, 15}, {}},
        // Taken as they stand, 2 would set pixel 6's bit and 0x12 pixel 0's.
        {"indices too large for 1 bit", 1, 2, {0, 0, 0, 0, 0, 0, 0, 2, 3, 1}, {0x00, 0xC0}},
        {"indices too large for 4 bits", 4, 8, {1, 0x12, 0xFF}, {0x12, 0xF0}},
    };
    for (const PackingCase& c : cases) {
        const int32_t width = static_cast<int32_t>(c.indices.size());
        FrameRead read(width, 1, c.bitsPerPixel);
        EXPECT_EQ(read.run(WriteGif(IndexedGif(width, {c.indices}, false, c.colourBits))), 1) << c.name;
        Bytes expected(RowBytes(width), 0);
        std::copy(c.packed.begin(), c.packed.end(), expected.begin());
        ASSERT_EQ(read.sink.rows.size(), 1u) << c.name;
        EXPECT_EQ(read.sink.rows[0], expected) << c.name;
    }
}

// The top-down rows of a frame in the order its file stores them.
std::vector<int32_t> FileOrder(int32_t height, bool interlaced) {
    std::vector<int32_t> order;
    if (!interlaced) {
        for (int32_t row = 0; row < height; ++row) order.push_back(row);
        return order;
    }
    for (const auto& [firstRow, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int32_t row = firstRow; row < height; row += step) order.push_back(row);
    return order;
}

// Frames of rows so narrow that a decoder request holds many of them, and
// rows just too wide for two to a request: every row arrives once, whole, in
// the file's order, after its Step, and packed at each depth.
TEST_F(FrameReaderTest, NarrowRowsOfTallFramesArriveWholeAndInOrder) {
    const struct {
        int32_t width;
        int32_t height;
        int32_t bitsPerPixel;
    } cases[] = {
        {1, 10000, 8}, {1, 10000, 4}, {1, 9000, 1}, {3, 3000, 8},
        {kRowBatchPixels / 2, 5, 8}, {kRowBatchPixels / 2 + 1, 3, 8}, {kRowBatchPixels / 2 + 1, 3, 4},
    };
    for (const auto& c : cases) {
        for (bool interlaced : {false, true}) {
            const std::vector<int32_t> order = FileOrder(c.height, interlaced);
            // Pixel x of top-down row y holds (x + 3y + y / 5) mod 4.
            Rows topDown(static_cast<size_t>(c.height), Bytes(static_cast<size_t>(c.width)));
            for (int32_t y = 0; y < c.height; ++y)
                for (int32_t x = 0; x < c.width; ++x) topDown[y][x] = static_cast<uint8_t>((x + 3 * y + y / 5) % 4);
            Rows fileOrder;
            for (int32_t row : order) fileOrder.push_back(topDown[row]);
            const std::string name = std::to_string(c.width) + " x " + std::to_string(c.height) + " at " +
                                     std::to_string(c.bitsPerPixel) + (interlaced ? " bits, interlaced" : " bits");

            FrameRead read(c.width, c.height, c.bitsPerPixel);
            EXPECT_EQ(read.run(WriteGif(IndexedGif(c.width, fileOrder, interlaced, 2))), 1) << name;
            EXPECT_EQ(Described(read.log), RowCalls(c.height, order)) << name;
            const Rows rows = read.topDown();
            for (int32_t y = 0; y < c.height; ++y) {
                Bytes expected(RowBytes(c.width), 0);
                for (int32_t x = 0; x < c.width; ++x) {
                    const int32_t bits = c.bitsPerPixel;
                    const int32_t bit = x * bits;
                    const int32_t index = topDown[y][x] & ((1 << bits) - 1);
                    expected[bit / 8] |= static_cast<uint8_t>(index << (8 - bits - bit % 8));
                }
                ASSERT_EQ(rows[y], expected) << name << ", row " << y;
            }
        }
    }
}

// A tall frame of narrow rows whose data stops at a given pixel, by an end
// code or a code that names no string, or whose host cancels at a given row,
// on either side of where one decoder request ends and the next begins: the
// rows before the stop arrive, each after its Step, then the Step of the row
// it cuts short, and the frame fails.
TEST_F(FrameReaderTest, TallFrameStopsAtTheRowItsDataOrItsHostStops) {
    enum class Stop { kEndCode, kCodeNamingNoString, kHostCancels };
    const struct {
        int32_t width;
        int32_t stopPixel;
        Stop stop;
    } cases[] = {
        {1, 0, Stop::kEndCode},
        {1, kRowBatchPixels - 1, Stop::kEndCode},
        {1, kRowBatchPixels, Stop::kEndCode},
        {1, kRowBatchPixels + 1, Stop::kCodeNamingNoString},
        {1, 2 * kRowBatchPixels, Stop::kCodeNamingNoString},
        {1, kRowBatchPixels, Stop::kHostCancels},
        {3, 3 * (kRowBatchPixels / 3), Stop::kEndCode},
        {3, 3 * (kRowBatchPixels / 3) + 1, Stop::kEndCode},
        {3, 3 * (kRowBatchPixels / 3) - 1, Stop::kCodeNamingNoString},
        {3, 3 * (kRowBatchPixels / 3), Stop::kHostCancels},
    };
    constexpr int32_t kHeight = 9000;
    for (const auto& c : cases) {
        // Literals with a clear code every 100 of them, so that after a
        // clear code the entry clearCode + 2 names no string.
        Codes codes;
        const int32_t pixels = c.stop == Stop::kHostCancels ? c.width * kHeight : c.stopPixel;
        for (int32_t p = 0; p < pixels; ++p) {
            if (p % 100 == 0) codes.push_back(4);
            codes.push_back(p % 4);
        }
        if (c.stop == Stop::kCodeNamingNoString) codes.insert(codes.end(), {4, 6});
        codes.push_back(5);
        const int32_t stoppedAt = c.stopPixel / c.width;
        const std::string name = std::to_string(c.width) + " wide, stopped at pixel " + std::to_string(c.stopPixel);

        FrameRead read(c.width, kHeight, 8, 0, c.stop == Stop::kHostCancels ? stoppedAt : -1);
        EXPECT_EQ(read.run(WriteGif(HandMadeGif(static_cast<uint16_t>(c.width), kHeight, 0,
                                                FrameSubBlocks(PackCodes(2, codes), {255})))),
                  0)
            << name;
        EXPECT_EQ(Described(read.log), RowCalls(kHeight, FileOrder(stoppedAt, false), stoppedAt)) << name;
        for (int32_t row = 0; row < static_cast<int32_t>(read.sink.rows.size()); ++row)
            ASSERT_EQ(read.sink.rows[row][c.width - 1], (row * c.width + c.width - 1) % 4) << name << ", row " << row;
    }
}

// Rows of a 4 x 3 frame at minimum code size 2 (clear 4, end 5) as literal
// codes, and the codes of each.
const Rows kFourByThree = {{1, 2, 3, 0}, {3, 3, 0, 1}, {2, 1, 0, 3}};
Codes LiteralCodes(const Rows& rows, const Codes& after = {}) {
    Codes codes = {4};
    for (const Bytes& row : rows) codes.insert(codes.end(), row.begin(), row.end());
    codes.insert(codes.end(), after.begin(), after.end());
    return codes;
}

struct EarlyEndCase {
    const char* name;
    Codes codes;
    bool interlaced;
    bool fileEndsAfterTheData;  // no block terminator, no trailer
    std::vector<int32_t> delivered;  // GIF rows, in the order they arrive
};

// Image data that ends before the frame's last pixel, by an end code, the
// block terminator or the end of the file, in any row: the rows before it are
// delivered whole, the row it cuts short never (so no row holds another
// row's pixels), and the frame fails.
TEST_F(FrameReaderTest, DataEndingBeforeTheLastPixelFailsWhereverItEnds) {
    const Rows& r = kFourByThree;
    const EarlyEndCase cases[] = {
        {"end code first", {4, 5}, false, false, {}},
        {"end code in the first row", LiteralCodes({}, {1, 2, 5}), false, false, {}},
        {"end code in the first row, codes after it", {4, 1, 5, 3, 2, 1, 3, 2, 1, 0, 1, 2, 3, 5}, false, false, {}},
        {"end code in the middle row", LiteralCodes({r[0]}, {3, 5}), false, false, {0}},
        {"end code at the middle row's start", LiteralCodes({r[0]}, {5}), false, false, {0}},
        {"end code after two pixels of the last row", LiteralCodes({r[0], r[1]}, {2, 1, 5}), false, false, {0, 1}},
        {"end code before the last pixel", LiteralCodes({r[0], r[1]}, {2, 1, 0, 5}), false, false, {0, 1}},
        {"terminator in the last row", LiteralCodes({r[0], r[1]}, {2, 1}), false, false, {0, 1}},
        {"file ends in the last row", LiteralCodes({r[0], r[1]}, {2, 1}), false, true, {0, 1}},
        // Interlaced, the file holds rows 0, 2, 1.
        {"interlaced, end code in the last row of the file", LiteralCodes({r[0], r[2]}, {3, 3, 5}), true, false,
         {0, 2}},
        {"interlaced, end code in the second row of the file", LiteralCodes({r[0]}, {2, 5}), true, false, {0}},
    };
    for (const EarlyEndCase& c : cases) {
        Bytes gif = HandMadeGif(4, 3, c.interlaced ? gif::kInterlaceFlag : 0,
                                FrameSubBlocks(PackCodes(2, c.codes), {255}));
        if (c.fileEndsAfterTheData) gif.resize(gif.size() - 2);
        FrameRead read(4, 3, 8);
        EXPECT_EQ(read.run(WriteGif(gif)), 0) << c.name;
        const int32_t stoppedAt = static_cast<int32_t>(c.delivered.size());
        EXPECT_EQ(Described(read.log), RowCalls(3, c.delivered, stoppedAt)) << c.name;
        Rows rows;
        for (int32_t gifRow : c.delivered) rows.push_back(r[gifRow]);
        EXPECT_EQ(read.sink.rows, Padded(rows, 4)) << c.name;
    }
}

// Data that reaches the last pixel reads whole, with or without an end code
// after it, and however the file goes on.
TEST_F(FrameReaderTest, DataReachingTheLastPixelReadsWhole) {
    const Rows& r = kFourByThree;
    const struct {
        const char* name;
        Codes codes;
        bool fileEndsAfterTheData;
    } cases[] = {
        {"end code after the last pixel", LiteralCodes(r, {5}), false},
        {"terminator right after the last pixel", LiteralCodes(r), false},
        {"file ends right after the last pixel", LiteralCodes(r), true},
        {"codes after the last pixel", LiteralCodes(r, {3, 3, 3, 3, 5}), false},
    };
    for (const auto& c : cases) {
        Bytes gif = HandMadeGif(4, 3, 0, FrameSubBlocks(PackCodes(2, c.codes), {255}));
        if (c.fileEndsAfterTheData) gif.resize(gif.size() - 2);
        FrameRead read(4, 3, 8);
        EXPECT_EQ(read.run(WriteGif(gif)), 1) << c.name;
        EXPECT_EQ(read.topDown(), Padded(r, 4)) << c.name;
    }
}

// The minimum code size, not the colour table, bounds the literals.
TEST_F(FrameReaderTest, IndicesBeyondTheColourTableAreDelivered) {
    FrameRead read(2, 1, 8);
    const Bytes data = FrameSubBlocks(PackCodes(8, {256, 200, 255, 257}), {255});
    EXPECT_EQ(read.run(WriteGif(HandMadeGif(2, 1, 0, data))), 1);
    EXPECT_EQ(read.sink.rows, Padded({{200, 255}}, 2));
}

TEST_F(FrameReaderTest, FrameOfAnotherSizeThanTheContextIsRefusedBeforeBegin) {
    const std::string path = WriteGif(IndexedGif(3, {{0, 1, 2}, {2, 1, 0}}, false, 2));
    for (auto [width, height] : {std::pair{4, 2}, {3, 3}, {2, 2}, {3, 1}}) {
        FrameRead read(width, height, 8);
        EXPECT_EQ(read.run(path), 0) << width << "x" << height;
        EXPECT_TRUE(read.log.empty()) << width << "x" << height;
    }
}

TEST_F(FrameReaderTest, BlockTerminatorBeforeTheLastRowFailsAfterTheRowsBeforeIt) {
    // Rows 0 and 1 and then the block terminator, without an end code.
    const Bytes data = FrameSubBlocks(PackCodes(2, {4, 1, 2, 3, 0}), {255});
    FrameRead read(2, 3, 8);
    EXPECT_EQ(read.run(WriteGif(HandMadeGif(2, 3, 0, data))), 0);
    EXPECT_EQ(Described(read.log), RowCalls(3, {0, 1}, 2));
    ASSERT_EQ(read.sink.rows.size(), 2u);
    EXPECT_EQ(read.sink.rows[1][0], 3);
}

TEST_F(FrameReaderTest, ExtensionsBeforeTheImageDataArePassedOver) {
    const Rows rows = {{1, 2, 3}, {3, 2, 1}};
    const Bytes gif = IndexedGif(3, rows, false, 2, true);
    const auto withExtensions = [&](const Bytes& extensions) {
        Bytes spliced = gif;
        spliced.insert(spliced.begin() + ImageDataOffset(2, true), extensions.begin(), extensions.end());
        return spliced;
    };
    // A comment, then an application extension whose data bytes are zeros.
    const Bytes extensions = GifBuilder().extension(0xFE, "abc").extension(0xFF, std::string(4, '\0')).bytes();
    FrameRead read(3, 2, 8);
    EXPECT_EQ(read.run(WriteGif(withExtensions(extensions))), 1);
    EXPECT_EQ(read.topDown(), Padded(rows, 3));

    // An extension the file ends inside.
    Bytes cut = gif;
    cut.resize(ImageDataOffset(2, true));
    cut.insert(cut.end(), {0x21, 0xFE, 5, 'a'});
    FrameRead cutRead(3, 2, 8);
    EXPECT_EQ(cutRead.run(WriteGif(cut)), 0);
    EXPECT_TRUE(cutRead.log.empty());
}

TEST_F(FrameReaderTest, FailuresBeforeTheImageDataReachNoHost) {
    const Bytes rowData = FrameSubBlocks(PackCodes(2, {4, 1, 2, 5}), {255});
    Bytes sizeZero = rowData;
    sizeZero[0] = 0;
    Bytes sizeNine = rowData;
    sizeNine[0] = 9;
    Bytes descriptorCut = HandMadeGif(2, 1, 0, {});
    descriptorCut.resize(descriptorCut.size() - 5);
    const struct {
        const char* name;
        std::string path;
        int32_t frameNumber;
    } cases[] = {
        {"no such file", TempPath("absent.gif"), 0},
        {"no such frame", WriteGif(HandMadeGif(2, 1, 0, rowData), "one-frame.gif"), 1},
        {"minimum code size 0", WriteGif(HandMadeGif(2, 1, 0, sizeZero), "size-0.gif"), 0},
        {"minimum code size 9", WriteGif(HandMadeGif(2, 1, 0, sizeNine), "size-9.gif"), 0},
        {"descriptor cut short", WriteGif(descriptorCut, "descriptor-cut.gif"), 0},
    };
    for (const auto& c : cases) {
        FrameRead read(2, 1, 8, c.frameNumber);
        EXPECT_EQ(read.run(c.path), 0) << c.name;
        EXPECT_TRUE(read.log.empty()) << c.name;
    }
}

// Frame -1 is no frame, although the file's first 9 bytes, read as a
// descriptor, would give the size the context asks for.
TEST_F(FrameReaderTest, NegativeFrameNumberFindsNoFrame) {
    const Bytes gif = HandMadeGif(3, 0x0201, 0, FrameSubBlocks(PackCodes(2, {4, 1, 2, 3, 5}), {255}));
    FrameRead read(gif::LittleEndian16(gif.data() + 4), 3, 8, -1);
    EXPECT_EQ(read.run(WriteGif(gif)), 0);
    EXPECT_TRUE(read.log.empty());
}

// Clear, end, then the code that would define entry 6 while there is no
// previous code to define it from. The end code already cuts the first row
// short, so the frame fails there, before that code is read.
TEST_F(FrameReaderTest, EntryNamedWithoutAPreviousCodeFailsTheFrame) {
    FrameRead read(1, 2, 8);
    EXPECT_EQ(read.run(FixturePath("end-code-then-entry-without-previous.gif")), 0);
    EXPECT_EQ(Described(read.log), RowCalls(2, {}, 0));
    EXPECT_TRUE(read.sink.rows.empty());
}

TEST_F(FrameReaderTest, CorpusFramesMatchTheirIndependentDecodes) {
    struct CorpusFrame {
        std::string gif;
        int32_t frameNumber;
        std::string indexes;
        int32_t width;
        int32_t height;
    };
    std::vector<CorpusFrame> frames;
    for (const char* name : {"bricks-dither", "bricks-gray", "bricks-nodither"})
        frames.push_back({std::string(name) + ".gif", 0, std::string(name) + ".indexes", 160, 120});
    for (int32_t frame = 0; frame < 15; ++frame) {
        const std::string number = std::to_string(frame);
        const std::string indexes = "muybridge-frame-" + std::string(3 - number.size(), '0') + number + ".indexes";
        frames.push_back({"muybridge.gif", frame, indexes, 30, 20});
    }
    for (const CorpusFrame& frame : frames) {
        const Bytes indexes = ReadBytes(CorpusPath("wuffs/" + frame.indexes));
        ASSERT_EQ(indexes.size(), static_cast<size_t>(frame.width * frame.height)) << frame.indexes;
        Rows expected;
        for (int32_t row = 0; row < frame.height; ++row)
            expected.emplace_back(indexes.begin() + row * frame.width, indexes.begin() + (row + 1) * frame.width);

        FrameRead read(frame.width, frame.height, 8, frame.frameNumber);
        EXPECT_EQ(read.run(CorpusPath("wuffs/" + frame.gif), false), 1) << frame.indexes;
        EXPECT_EQ(read.topDown(), Padded(expected, frame.width)) << frame.indexes;
    }
}

TEST_F(FrameReaderTest, CorpusInterlacedFrameMatchesItsSequentialTwin) {
    FrameRead regular(36, 28, 8);
    ASSERT_EQ(regular.run(CorpusPath("wuffs/hippopotamus.regular.gif")), 1);
    FrameRead interlaced(36, 28, 8);
    EXPECT_EQ(interlaced.run(CorpusPath("wuffs/hippopotamus.interlaced.gif")), 1);
    EXPECT_EQ(interlaced.topDown(), regular.topDown());
    EXPECT_EQ(interlaced.sink.rowNumbers.front(), 27);
    EXPECT_EQ(interlaced.sink.rowNumbers[1], 27 - 8);

    // The truncated copy: the rows that arrive are right, then the frame fails.
    FrameRead truncated(36, 28, 8);
    EXPECT_EQ(truncated.run(CorpusPath("wuffs/hippopotamus.interlaced.truncated.gif")), 0);
    EXPECT_EQ(CountOf(truncated.log, "End"), 1);
    ASSERT_FALSE(truncated.sink.rows.empty());
    EXPECT_LT(truncated.sink.rows.size(), 28u);
    for (size_t i = 0; i < truncated.sink.rows.size(); ++i)
        EXPECT_EQ(truncated.sink.rows[i], interlaced.sink.rows[i]) << "row " << truncated.sink.rowNumbers[i];
}

TEST_F(FrameReaderTest, CorpusCornerCases) {
    const struct {
        const char* name;
        int32_t width;
        int32_t height;
        int32_t result;
        Rows rows;  // as delivered, in order
    } cases[] = {
        // An end code before the first row is whole (at once, or after one
        // pixel): that row is not delivered.
        {"pixel-data-none", 2, 2, 0, {}},
        {"pixel-data-not-enough", 2, 2, 0, {}},
        // Four pixels are enough: the code after them is never read.
        {"pixel-data-too-much-bad-lzw", 2, 2, 1, {{0, 0}, {0, 0}}},
        {"pixel-data-too-much-good-lzw", 2, 2, 1, {{0, 0}, {0, 0}}},
        {"small-frame-interlaced", 1, 1, 1, {{0}}},
        {"zero-width-frame", 0, 0, 1, {}},
    };
    for (const auto& c : cases) {
        FrameRead read(c.width, c.height, 8);
        EXPECT_EQ(read.run(CorpusPath(std::string("wuffs/artificial-gif/") + c.name + ".gif")), c.result) << c.name;
        EXPECT_EQ(read.sink.rows, Padded(c.rows, c.width)) << c.name;
        EXPECT_EQ(CountOf(read.log, "Begin"), 1) << c.name;
        EXPECT_EQ(CountOf(read.log, "End"), 1) << c.name;
    }
}

// Each file call of a clean read, made to fail or (for reads) to come up
// empty in turn: the file is closed, End comes exactly when Begin came, and
// a read that still succeeds delivers the clean rows.
TEST_F(FrameReaderTest, EveryFailingFileCallClosesTheFile) {
    const Rows rows = {{1, 2, 3, 0}, {0, 1, 2, 3}, {3, 3, 3, 3}};
    const std::string path = WriteGif(IndexedGif(4, rows, true, 2, true));
    FrameRead clean(4, 3, 8);
    ASSERT_EQ(clean.run(path), 1);
    const struct {
        const char* name;
        FileCall kind;
        bool empty;
        int calls;  // in the clean read
    } faults[] = {
        {"failed open", FileCall::kOpen, false, FileCallCount(FileCall::kOpen)},
        {"failed read", FileCall::kRead, false, FileCallCount(FileCall::kRead)},
        {"empty read", FileCall::kRead, true, FileCallCount(FileCall::kRead)},
        {"failed seek", FileCall::kSeek, false, FileCallCount(FileCall::kSeek)},
    };
    for (const auto& fault : faults) {
        SweepFaults(
            [&](FaultAttempt& turn) {
                const int n = turn.n;
                ResetFileFaults();
                if (fault.empty)
                    ShortReadNth(n, 0);
                else
                    FailNth(fault.kind, n);
                FrameRead read(4, 3, 8);
                const int32_t result = read.run(path);
                EXPECT_EQ(OpenHandleCount(), 0) << fault.name << " " << n;
                EXPECT_LE(CountOf(read.log, "Begin"), 1) << fault.name << " " << n;
                EXPECT_EQ(CountOf(read.log, "End"), CountOf(read.log, "Begin")) << fault.name << " " << n;
                if (result == 1) {
                    EXPECT_EQ(read.sink.rows, clean.sink.rows) << fault.name << " " << n;
                }
                turn.reached = FileCallCount(fault.kind) >= n;
            },
            fault.calls);
    }
}

}  // namespace
}  // namespace quorlan::testing
