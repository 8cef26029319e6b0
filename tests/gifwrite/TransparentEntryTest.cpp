// True-colour frames with a transparent index, written through the library
// and the real colour reducer and read back by an independent decoder: no
// opaque pixel of the picture is mapped onto the transparent entry, in any
// palette mode, on the global table or a local one.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "api/Quorlan.h"
#include "tests/doubles/HostDoubles.h"
#include "tests/gifwrite/ReadBack.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

constexpr int kSide = 16;  // pictures of 16 x 16

struct ContextDeleter {
    void operator()(ReadWriteContext* ctx) const { endReadWrite(ctx); }
};

// Colour i of the many-colour picture; colour 0 is also the one-colour
// picture's colour.
Bytes ColourAt(int i) {
    return Bytes{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(7 * i)};
}

enum class Picture { kOneColour, kManyColours };

// Red, green, blue triples, top row first: one colour, or 256 distinct ones.
Bytes PixelsOf(Picture picture) {
    Bytes pixels;
    for (int i = 0; i < kSide * kSide; ++i) {
        const Bytes colour = ColourAt(picture == Picture::kOneColour ? 0 : i);
        pixels.insert(pixels.end(), colour.begin(), colour.end());
    }
    return pixels;
}

// The many-colour picture's colours in order, so that without a transparent
// entry every pixel has an exact match.
Bytes SuppliedEntries() {
    Bytes entries;
    for (int i = 0; i < 256; ++i) {
        const Bytes colour = ColourAt(i);
        entries.insert(entries.end(), {colour[0], colour[1], colour[2], 0x01});  // the fourth byte is not a flag
    }
    return entries;
}

struct TransparentCase {
    Picture picture;
    int32_t paletteMode;
    int32_t useGlobalPalette;
    int32_t transparentIndex;
};

std::string CaseName(const ::testing::TestParamInfo<TransparentCase>& info) {
    const TransparentCase& c = info.param;
    const char* modes[] = {"Optimised", "Fixed", "Supplied"};
    return std::string(c.picture == Picture::kOneColour ? "OneColour" : "ManyColours") + modes[c.paletteMode] +
           (c.useGlobalPalette ? "Global" : "Local") + "Index" + std::to_string(c.transparentIndex);
}

class TransparentEntry : public ::testing::TestWithParam<TransparentCase> {};

// The header is written from the same picture in the same mode, then the
// frame on the table the case names.
TEST_P(TransparentEntry, NoOpaquePixelIsMappedOntoIt) {
    const TransparentCase& c = GetParam();
    const std::string path = TempPath("transparent-entry.gif");
    std::unique_ptr<ReadWriteContext, ContextDeleter> ctx(initReadWrite());
    ASSERT_NE(ctx, nullptr);
    CallLog log;
    ScriptedSource picture(log);
    picture.type = kImageTrueColour;
    picture.width = kSide;
    picture.height = kSide;
    const Bytes pixels = PixelsOf(c.picture);
    picture.rowBytes = [&pixels](int32_t hostRow) {
        const auto top = pixels.begin() + 3 * kSide * (kSide - 1 - hostRow);
        return Bytes(top, top + 3 * kSide);
    };
    const Bytes supplied = SuppliedEntries();

    ASSERT_EQ(WriteFileHeader(path.c_str(), &picture, 0, c.paletteMode, supplied.data(), 0, ctx.get()), 1);
    ASSERT_EQ(WriteAnimGIFframe(path.c_str(), &picture, c.useGlobalPalette, 0, 0, 10, c.transparentIndex,
                                c.paletteMode, supplied.data(), nullptr, ctx.get()),
              1);

    const DecodedGif gif = ReadBack(path);
    ASSERT_TRUE(gif.ok) << gif.error;
    ASSERT_EQ(gif.frames.size(), 1u);
    const DecodedFrame& frame = gif.frames[0];
    EXPECT_EQ(frame.transparentIndex, c.transparentIndex);
    ASSERT_EQ(frame.indices.size(), static_cast<size_t>(kSide * kSide));
    std::set<uint8_t> used(frame.indices.begin(), frame.indices.end());
    EXPECT_EQ(used.count(static_cast<uint8_t>(c.transparentIndex)), 0u);

    const Bytes& table = c.useGlobalPalette ? gif.globalTable : frame.localTable;
    ASSERT_EQ(table.size(), 768u);
    const Bytes transparentEntry(table.begin() + 3 * c.transparentIndex, table.begin() + 3 * c.transparentIndex + 3);
    if (c.paletteMode == kPaletteSupplied) {
        // The entry stays in the table; the mapping only never chooses it.
        EXPECT_EQ(transparentEntry, ColourAt(c.transparentIndex));
    }
    if (c.paletteMode == kPaletteFixed && c.transparentIndex < 216) {
        const int r = c.transparentIndex / 36, g = c.transparentIndex / 6 % 6, b = c.transparentIndex % 6;
        EXPECT_EQ(transparentEntry, (Bytes{uint8_t(51 * r), uint8_t(51 * g), uint8_t(51 * b)}));
    }
    // A local optimised table keeps the other 255 entries for the picture:
    // one colour comes back exactly.
    if (c.paletteMode == kPaletteOptimised && !c.useGlobalPalette && c.picture == Picture::kOneColour) {
        for (uint8_t index : used) EXPECT_EQ(Bytes(&table[3 * index], &table[3 * index + 3]), ColourAt(0));
    }
}

std::vector<TransparentCase> AllCases() {
    std::vector<TransparentCase> cases;
    for (Picture picture : {Picture::kOneColour, Picture::kManyColours})
        for (int32_t mode : {kPaletteOptimised, kPaletteFixed, kPaletteSupplied})
            for (int32_t global : {1, 0})
                for (int32_t index : {0, 30, 255}) cases.push_back({picture, mode, global, index});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Frames, TransparentEntry, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
}  // namespace quorlan::testing
