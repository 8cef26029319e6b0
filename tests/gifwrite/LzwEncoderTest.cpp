// The LZW encoder's image data: exact bytes for small inputs, sub-block
// cutting, clear codes, short writes, and the read-back decoding what it
// writes; natively giflib also lists its codes and encodes the same rows.
#if defined(QUORLAN_TESTS_WITH_GIFLIB)
#include <gif_lib.h>
#endif
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>

#include "gifwrite/LzwEncoder.h"
#include "platform/FileCalls.h"
#include "tests/doubles/FileFaults.h"
#include "tests/gifwrite/ReadBack.h"
#include "tests/support/GifBuilder.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

using Rows = std::vector<Bytes>;

// Runs the encoder over rows into the open file, up to the first operation that fails.
Result EncodeInto(HFILE file, int32_t minCodeSize, const Rows& rows) {
    auto encoder = std::make_unique<LzwEncoder>();
    StartImageData(*encoder, file, minCodeSize);
    for (const Bytes& row : rows) {
        const Result coded = EncodeRow(*encoder, row.data(), static_cast<int32_t>(row.size()));
        if (!coded.ok()) return coded;
    }
    return FinishImageData(*encoder);
}

// What the encoder writes for rows: sub-blocks, terminator and trailer.
Bytes Encode(int32_t minCodeSize, const Rows& rows) {
    const std::string path = TempPath("image-data.bin");
    HFILE file = _lcreat(path.c_str(), 0);
    EXPECT_NE(file, kFileError);
    EXPECT_EQ(EncodeInto(file, minCodeSize, rows).code, kReadWriteOk);
    _lclose(file);
    return ReadBytes(path);
}

// A one-image GIF around the encoder's output, its colour table sized to the
// minimum code size.
Bytes WrapInGif(uint16_t width, uint16_t height, int32_t minCodeSize, const Bytes& imageData) {
    return GifBuilder()
        .header()
        .screen(width, height, static_cast<uint8_t>(0x80 | (minCodeSize - 1)))
        .raw(Bytes(3 * (size_t{1} << minCodeSize), 0x40))
        .descriptor(0, 0, width, height)
        .raw({static_cast<uint8_t>(minCodeSize)})
        .raw(imageData)
        .bytes();
}

Bytes Concatenate(const Rows& rows) {
    Bytes all;
    for (const Bytes& row : rows) all.insert(all.end(), row.begin(), row.end());
    return all;
}

// Every index of the first image as the read-back decodes it.
Bytes DecodeBack(const Bytes& gif) {
    const std::string path = TempPath("wrapped.gif");
    WriteBytes(path, gif);
    const DecodedGif decoded = ReadBack(path);
    if (!decoded.ok || decoded.frames.size() != 1) {
        ADD_FAILURE() << "the read-back cannot decode: " << decoded.error;
        return {};
    }
    return decoded.frames[0].indices;
}

// giflib checks the codes themselves and the bytes its own encoder writes.
#if defined(QUORLAN_TESTS_WITH_GIFLIB)
// giflib's reader of the GIF, written to a file of this test; null (and a
// failure) when giflib refuses it.
GifFileType* OpenWithGiflib(const Bytes& gif) {
    const std::string path = TempPath("wrapped.gif");
    WriteBytes(path, gif);
    int error = 0;
    GifFileType* file = DGifOpenFileName(path.c_str(), &error);
    if (file == nullptr) ADD_FAILURE() << "giflib cannot open: " << GifErrorString(error);
    return file;
}

void CloseWithGiflib(GifFileType* file) {
    int error = 0;
    DGifCloseFile(file, &error);
}

// The LZW codes of the first image as giflib reads them, clear codes
// included, up to the end code.
std::vector<int> CodesWithGiflib(const Bytes& gif) {
    GifFileType* file = OpenWithGiflib(gif);
    if (file == nullptr) return {};
    std::vector<int> codes;
    GifRecordType record;
    if (DGifGetRecordType(file, &record) != GIF_OK || record != IMAGE_DESC_RECORD_TYPE ||
        DGifGetImageDesc(file) != GIF_OK) {
        ADD_FAILURE() << "giflib finds no image";
    } else {
        for (int code = 0;;) {
            if (DGifGetLZCodes(file, &code) != GIF_OK) {
                ADD_FAILURE() << "giflib cannot read codes: " << GifErrorString(file->Error);
                break;
            }
            if (code == -1) break;
            codes.push_back(code);
        }
    }
    CloseWithGiflib(file);
    return codes;
}
#endif

Rows MakeRows(int32_t width, int32_t height, const std::function<uint8_t(int32_t x, int32_t y)>& pixel) {
    Rows rows(static_cast<size_t>(height), Bytes(static_cast<size_t>(width)));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) rows[y][x] = pixel(x, y);
    return rows;
}

Rows RandomRows(int32_t width, int32_t height, int32_t minCodeSize, uint32_t stream) {
    std::mt19937 random(stream);
    std::uniform_int_distribution<int> index(0, (1 << minCodeSize) - 1);
    return MakeRows(width, height, [&](int32_t, int32_t) { return static_cast<uint8_t>(index(random)); });
}

// 0, 1, 2, ...: no pair of indices repeats, so every index costs one 9-bit
// code at minimum code size 8 (with the clear and the end code, 9 * (n + 2) bits).
Bytes Ascending(int32_t count) {
    Bytes row(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) row[i] = static_cast<uint8_t>(i);
    return row;
}

struct ExactCase {
    const char* name;
    int32_t minCodeSize;
    Rows rows;
    Bytes expected;
};

TEST(LzwEncoder, WritesExactImageData) {
    const ExactCase cases[] = {
        {"four zeros, width grows before the end code", 2, {{0, 0, 0, 0}}, {0x02, 0x84, 0x51, 0x00, 0x3B}},
        {"the same string across rows", 2, {{0, 0}, {0, 0}}, {0x02, 0x84, 0x51, 0x00, 0x3B}},
        {"a string begun on one row, ended on the next", 2, {{0}, {0, 0, 0}}, {0x02, 0x84, 0x51, 0x00, 0x3B}},
        {"rows of zero pixels change nothing", 2, {{}, {0, 0, 0, 0}, {}}, {0x02, 0x84, 0x51, 0x00, 0x3B}},
        {"nine-bit codes", 8, {{1, 2, 3}}, {0x06, 0x00, 0x03, 0x08, 0x18, 0x10, 0x10, 0x00, 0x3B}},
        {"no rows: clear and end code", 2, {}, {0x01, 0x2C, 0x00, 0x3B}},
        {"rows of no pixels: clear and end code", 2, {{}, {}}, {0x01, 0x2C, 0x00, 0x3B}},
        {"no rows at nine bits", 8, {}, {0x03, 0x00, 0x03, 0x02, 0x00, 0x3B}},
    };
    for (const ExactCase& c : cases) EXPECT_EQ(Encode(c.minCodeSize, c.rows), c.expected) << c.name;
}

#if defined(QUORLAN_TESTS_WITH_GIFLIB)
TEST(LzwEncoder, EmptyImageDecodesWithGiflib) {
    for (int32_t minCodeSize : {2, 4, 8}) {
        const Bytes gif = WrapInGif(0, 0, minCodeSize, Encode(minCodeSize, {}));
        EXPECT_EQ(CodesWithGiflib(gif), (std::vector<int>{1 << minCodeSize})) << minCodeSize;
    }
}
#endif

TEST(LzwEncoder, CutsDataIntoSubBlocksOfAtMost255Bytes) {
    // 224 indices give exactly 255 bytes of codes, 225 give 256.
    const Bytes exact = Encode(8, {Ascending(224)});
    ASSERT_EQ(exact.size(), 1u + 255u + 2u);
    EXPECT_EQ(exact[0], 255);
    EXPECT_EQ(exact[256], 0x00);
    EXPECT_EQ(exact[257], 0x3B);

    const Bytes oneOver = Encode(8, {Ascending(225)});
    ASSERT_EQ(oneOver.size(), 1u + 255u + 1u + 1u + 2u);
    EXPECT_EQ(oneOver[0], 255);
    EXPECT_EQ(oneOver[256], 1);
    EXPECT_EQ(oneOver[258], 0x00);
    EXPECT_EQ(oneOver[259], 0x3B);

    EXPECT_EQ(DecodeBack(WrapInGif(225, 1, 8, oneOver)), Ascending(225));
}

// Walks the sub-blocks and checks each holds 1 to 255 bytes, with the
// terminator and trailer right after the last.
void ExpectWellFormedSubBlocks(const Bytes& data) {
    size_t at = 0;
    while (at < data.size() && data[at] != 0) at += data[at] + 1u;
    ASSERT_EQ(at + 2, data.size());
    EXPECT_EQ(data[at + 1], 0x3B);
}

#if defined(QUORLAN_TESTS_WITH_GIFLIB)
TEST(LzwEncoder, ClearsAfterCode4094AndStartsAssigningAgain) {
    struct Case {
        int32_t minCodeSize;
        int32_t width;
        int32_t height;
    };
    for (const Case& c : {Case{2, 401, 160}, Case{4, 256, 200}, Case{8, 300, 200}}) {
        const int clearCode = 1 << c.minCodeSize;
        const Rows rows = RandomRows(c.width, c.height, c.minCodeSize, 7u + c.minCodeSize);
        const Bytes data = Encode(c.minCodeSize, rows);
        ExpectWellFormedSubBlocks(data);
        const Bytes gif = WrapInGif(c.width, c.height, c.minCodeSize, data);
        const std::vector<int> codes = CodesWithGiflib(gif);

        // Codes clearCode + 2 to 4094 are assigned, one per code emitted
        // after the first, so a full run between clears holds 4094 - clearCode codes.
        std::vector<size_t> clears;
        for (size_t i = 0; i < codes.size(); ++i) {
            EXPECT_NE(codes[i], 4095) << "at code " << i;
            if (codes[i] == clearCode) clears.push_back(i);
        }
        ASSERT_GE(clears.size(), 3u) << c.minCodeSize;
        EXPECT_EQ(clears[0], 0u);
        for (size_t k = 1; k < clears.size(); ++k)
            EXPECT_EQ(clears[k] - clears[k - 1] - 1, static_cast<size_t>(4094 - clearCode)) << c.minCodeSize;
        EXPECT_EQ(DecodeBack(gif), Concatenate(rows)) << c.minCodeSize;
    }
}
#endif

TEST(LzwEncoder, RowBoundariesDoNotShowInTheOutput) {
    const Rows rows = RandomRows(37, 60, 4, 3u);
    const Bytes whole = Encode(4, {Concatenate(rows)});
    EXPECT_EQ(Encode(4, rows), whole);
}

#if defined(QUORLAN_TESTS_WITH_GIFLIB)
// The image data giflib's encoder writes for the same rows, behind the
// minimum code size byte: its file, less the header, the colour table of
// 1 << minCodeSize entries and the image descriptor in front.
Bytes EncodeWithGiflib(int32_t minCodeSize, const Rows& rows) {
    const std::string path = TempPath("giflib.gif");
    const int width = static_cast<int>(rows.front().size());
    size_t count = 0;
    for (const Bytes& row : rows) count += row.size();
    const int height = static_cast<int>(count / static_cast<size_t>(width));
    const int colours = 1 << minCodeSize;
    int error = 0;
    GifFileType* file = EGifOpenFileName(path.c_str(), false, &error);
    if (file == nullptr) {
        ADD_FAILURE() << "giflib cannot create: " << GifErrorString(error);
        return {};
    }
    std::vector<GifColorType> table(static_cast<size_t>(colours));
    ColorMapObject* map = GifMakeMapObject(colours, table.data());
    bool ok = EGifPutScreenDesc(file, width, height, minCodeSize, 0, map) == GIF_OK &&
              EGifPutImageDesc(file, 0, 0, width, height, false, nullptr) == GIF_OK;
    // Row boundaries do not show in the data, so giflib may take the indices
    // in lines of the first row's width even where our rows differ.
    Bytes indices;
    for (const Bytes& row : rows) indices.insert(indices.end(), row.begin(), row.end());
    for (size_t at = 0; at + width <= indices.size(); at += width)
        ok = ok && EGifPutLine(file, indices.data() + at, width) == GIF_OK;
    ok = EGifCloseFile(file, &error) == GIF_OK && ok;
    GifFreeMapObject(map);
    if (!ok) ADD_FAILURE() << "giflib cannot encode: " << GifErrorString(error);
    const Bytes gif = ReadBytes(path);
    const size_t head = 6 + 7 + 3 * static_cast<size_t>(colours) + 10 + 1;
    return gif.size() > head ? Bytes(gif.begin() + head, gif.end()) : Bytes{};
}

// The first frame of a corpus GIF as rows of indices.
Rows CorpusRows(const std::string& relative) {
    int error = 0;
    GifFileType* file = DGifOpenFileName(CorpusPath(relative).c_str(), &error);
    if (file == nullptr) {
        ADD_FAILURE() << "giflib cannot open " << relative;
        return {};
    }
    Rows rows;
    if (DGifSlurp(file) == GIF_OK && file->ImageCount > 0) {
        const SavedImage& image = file->SavedImages[0];
        const int width = image.ImageDesc.Width;
        for (int y = 0; y < image.ImageDesc.Height; ++y)
            rows.emplace_back(image.RasterBits + static_cast<size_t>(y) * width,
                              image.RasterBits + static_cast<size_t>(y + 1) * width);
    } else {
        ADD_FAILURE() << "giflib cannot decode " << relative;
    }
    CloseWithGiflib(file);
    return rows;
}

TEST(LzwEncoder, WritesTheSameImageDataAsGiflib) {
    // Long varied data fills the string table again and again: lookups probe
    // past their first slots, past four slots and across the end of the
    // table. A string missed by a probe would still decode, so only the bytes
    // tell.
    struct Case {
        const char* name;
        int32_t minCodeSize;
        Rows rows;
    };
    // Runs, long and short, with a few stray indices among them: rows that
    // mostly repeat take the path that follows runs, the others the hash.
    std::mt19937 strays(24u);
    const Rows runs = MakeRows(700, 300, [&strays](int32_t x, int32_t y) {
        const uint32_t stray = strays();
        if (stray % (8 + y % 50) == 0) return static_cast<uint8_t>(stray >> 8);
        return static_cast<uint8_t>(x / (1 + y % 37) + y / 5);
    });
    // Every third row uses all four 2-bit indices, the others two of them.
    std::mt19937 mixed(26u);
    const Rows partlyTwoColoured = MakeRows(600, 200, [&mixed](int32_t, int32_t y) {
        return static_cast<uint8_t>(mixed() % (y % 3 == 0 ? 4 : 2));
    });
    // Short two-colour rows among long ones: short rows skip the four-index
    // steps, so the step entries they add must still serve the long rows.
    std::mt19937 lengths(27u);
    Rows shortAndLong;
    for (int32_t y = 0; y < 3000; ++y) {
        Bytes row(y % 5 == 0 ? 200 : 1 + y % 9);
        for (uint8_t& index : row) index = static_cast<uint8_t>(lengths() % 2);
        shortAndLong.push_back(row);
    }
    // The last row makes the count a whole number of the first row's width.
    size_t count = 0;
    for (const Bytes& row : shortAndLong) count += row.size();
    shortAndLong.push_back(Bytes(200 - count % 200, 1));
    const Rows photograph = CorpusRows("wuffs/harvesters.gif");
    const auto shifted = [&photograph](int32_t bits) {
        Rows rows = photograph;
        for (Bytes& row : rows)
            for (uint8_t& index : row) index = static_cast<uint8_t>(index >> (8 - bits));
        return rows;
    };
    const Case cases[] = {
        {"random, 2 bits", 2, RandomRows(512, 256, 2, 21u)},
        {"random, 4 bits", 4, RandomRows(512, 256, 4, 22u)},
        {"random, 8 bits", 8, RandomRows(512, 256, 8, 23u)},
        {"a photograph", 8, photograph},
        {"a photograph, 4 bits", 4, shifted(4)},
        {"a photograph, 2 bits", 2, shifted(2)},
        // Two-colour rows of 2-bit codes go on two indices per step.
        {"random, 1 bit", 2, RandomRows(512, 256, 1, 25u)},
        {"a photograph, 1 bit", 2, shifted(1)},
        {"two-colour rows among four-colour ones", 2, partlyTwoColoured},
        {"short two-colour rows among long ones", 2, shortAndLong},
        {"runs with stray indices", 8, runs},
        {"one index throughout", 8, MakeRows(1000, 100, [](int32_t, int32_t) { return uint8_t{9}; })},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.rows.empty()) << c.name;
        EXPECT_EQ(Encode(c.minCodeSize, c.rows), EncodeWithGiflib(c.minCodeSize, c.rows)) << c.name;
    }
}
#endif

struct RoundTrip {
    const char* name;
    int32_t minCodeSize;
    int32_t width;
    int32_t height;
    std::function<uint8_t(int32_t x, int32_t y)> pixel;
};

TEST(LzwEncoder, ReadBackDecodesEveryIndex) {
    std::mt19937 random(99u);
    const auto randomBelow = [&random](int limit) {
        return [&random, limit](int32_t, int32_t) { return static_cast<uint8_t>(random() % limit); };
    };
    const RoundTrip cases[] = {
        {"random, 2 bits", 2, 64, 50, randomBelow(4)},
        {"random, 4 bits", 4, 33, 41, randomBelow(16)},
        {"random, 8 bits, many clears", 8, 257, 131, randomBelow(256)},
        {"one index throughout: long strings", 8, 1001, 300, [](int32_t, int32_t) { return uint8_t{7}; }},
        {"one index, 2 bits", 2, 4093, 70, [](int32_t, int32_t) { return uint8_t{3}; }},
        {"runs of varying length", 4, 211, 97, [](int32_t x, int32_t y) { return uint8_t((x / (1 + y % 13)) % 16); }},
        {"width of one", 4, 1, 777, randomBelow(16)},
        {"width of one, one index", 2, 1, 5000, [](int32_t, int32_t) { return uint8_t{1}; }},
        {"odd width, few colours", 8, 3, 555, randomBelow(3)},
        {"single pixel", 8, 1, 1, [](int32_t, int32_t) { return uint8_t{255}; }},
        {"gradient", 8, 640, 48, [](int32_t x, int32_t y) { return uint8_t((x + y) & 0xFF); }},
    };
    for (const RoundTrip& c : cases) {
        const Rows rows = MakeRows(c.width, c.height, c.pixel);
        const Bytes data = Encode(c.minCodeSize, rows);
        ExpectWellFormedSubBlocks(data);
        EXPECT_EQ(DecodeBack(WrapInGif(c.width, c.height, c.minCodeSize, data)), Concatenate(rows)) << c.name;
    }
}

TEST(LzwEncoder, WritesWholeSubBlocksThenTheLastOneThenTerminatorAndTrailer) {
    struct Case {
        int32_t indices;
        int writesBeforeFinish;
        int writes;
    };
    // 224 indices give 255 coded bytes and 225 give 256 once finished; while
    // coding, 227 fill the sub-block and 228 send it out.
    for (const Case& c : {Case{224, 0, 2}, Case{225, 0, 3}, Case{227, 0, 3}, Case{228, 1, 3}}) {
        const std::string path = TempPath("counted.bin");
        HFILE file = _lcreat(path.c_str(), 0);
        ASSERT_NE(file, kFileError);
        ResetFileFaults();
        auto encoder = std::make_unique<LzwEncoder>();
        StartImageData(*encoder, file, 8);
        const Bytes row = Ascending(c.indices);
        ASSERT_EQ(EncodeRow(*encoder, row.data(), c.indices).code, kReadWriteOk);
        EXPECT_EQ(FileCallCount(FileCall::kWrite), c.writesBeforeFinish) << c.indices;
        ASSERT_EQ(FinishImageData(*encoder).code, kReadWriteOk);
        EXPECT_EQ(FileCallCount(FileCall::kWrite), c.writes) << c.indices;
        _lclose(file);
        const Bytes data = ReadBytes(path);
        ExpectWellFormedSubBlocks(data);
        EXPECT_EQ(DecodeBack(WrapInGif(c.indices, 1, 8, data)), row) << c.indices;
    }
}

TEST(LzwEncoder, ShortWriteFailsTheRunningOperation) {
    struct Case {
        const char* name;
        int32_t indices;
        int write;  // which write comes up short
        int bytes;  // how many of its bytes are written
        bool rowCoded;  // the short write comes in FinishImageData
    };
    const Case cases[] = {
        // The clear code and the codes of the first 226 indices fill 255
        // bytes; the 228th index brings the byte that sends them out.
        {"full sub-block", 228, 1, 255, false},
        {"full sub-block, nothing written", 228, 1, 0, false},
        {"last sub-block", 4, 1, 3, true},
        {"last sub-block after a full one", 256, 2, 10, true},
        {"terminator and trailer", 4, 2, 1, true},
        {"terminator and trailer, nothing written", 4, 2, 0, true},
    };
    for (const Case& c : cases) {
        const std::string path = TempPath("short.bin");
        HFILE file = _lcreat(path.c_str(), 0);
        ASSERT_NE(file, kFileError);
        ResetFileFaults();
        ShortWriteNth(c.write, c.bytes);
        auto encoder = std::make_unique<LzwEncoder>();
        StartImageData(*encoder, file, 8);
        const Bytes row = Ascending(c.indices);
        const Result coded = EncodeRow(*encoder, row.data(), c.indices);
        EXPECT_EQ(coded.code, c.rowCoded ? kReadWriteOk : kReadWriteCannotWrite) << c.name;
        if (c.rowCoded) {
            EXPECT_EQ(FinishImageData(*encoder).code, kReadWriteCannotWrite) << c.name;
        }
        EXPECT_EQ(FileCallCount(FileCall::kWrite), c.write) << c.name << ": nothing written after the failure";
        _lclose(file);
    }
    ResetFileFaults();
}

}  // namespace
}  // namespace quorlan::testing
