// Colour maps (mode 15) agree with a plain search over the palette: nearest
// by squared RGB distance, ties to the lowest index.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "tests/reducer/PictureMaking.h"
#include "tests/reducer/ReducerPipeline.h"

namespace quorlan::testing {
namespace {

// base + spread may not pass 256, or MakePalette's casts to a byte would wrap. spread must be at
// least 1, and so must distinct when entries repeat, since both serve as divisors.
struct PaletteCase {
    std::string name;
    int32_t colourCount;
    int32_t spread;     // palette colours lie within [base, base + spread) per channel
    int32_t base;
    int32_t distinct;   // colours drawn before they are repeated over the entries
};

// Entries from distinct on copy earlier ones, so with 256 colours and distinct 40 a repeated
// colour's lowest index is below 40. Braced lists evaluate left to right, which fixes the order of
// the channel draws. Flags stay 0, so no entry is reserved.
LogicalPalette MakePalette(const PaletteCase& c, std::mt19937& random) {
    LogicalPalette palette = {};
    palette.version = 0x300;
    palette.count = static_cast<uint16_t>(c.colourCount);
    for (int32_t i = 0; i < c.colourCount; ++i) {
        if (i >= c.distinct) {
            palette.entries[i] = palette.entries[random() % c.distinct];
            continue;
        }
        palette.entries[i] = {static_cast<uint8_t>(c.base + random() % c.spread),
                              static_cast<uint8_t>(c.base + random() % c.spread),
                              static_cast<uint8_t>(c.base + random() % c.spread), 0};
    }
    return palette;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in PaletteCase's namespace
// to be used in failure messages.
void PrintTo(const PaletteCase& c, std::ostream* out) { *out << c.name; }

class NearestColour : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(NearestColour, AgreesWithPlainSearch) {
    // The seed depends on the case alone, so a failure repeats. Cases full and duplicates share
    // the seed 256 * 131 + 256 = 33792 and hence their first 40 colours, but use up different
    // numbers of draws before the noise.
    std::mt19937 random(static_cast<uint32_t>(GetParam().colourCount * 131 + GetParam().spread));
    LogicalPalette palette = MakePalette(GetParam(), random);
    // Width 32768 with colours spread over the whole cube touches most cells.
    const RgbPicture noise = RandomPicture(32768, 3, random);
    const std::vector<uint8_t> indices =
        MapThroughOperations(noise, GetParam().colourCount, kReducerMapOntoPalette, 0, palette);
    // An empty result means that no map was made; without this check the loop would compare
    // nothing and pass.
    ASSERT_EQ(indices.size(), size_t{noise.width} * noise.height);
    for (size_t i = 0; i < indices.size(); ++i) {
        ASSERT_EQ(indices[i], BruteForceNearest(palette, GetParam().colourCount, &noise.pixels[3 * i])) << "pixel " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Palettes, NearestColour,
    ::testing::Values(PaletteCase{"single", 1, 256, 0, 1}, PaletteCase{"two", 2, 256, 0, 2},
                      PaletteCase{"sixteen", 16, 256, 0, 16}, PaletteCase{"hundred", 100, 256, 0, 100},
                      PaletteCase{"full", 256, 256, 0, 256},
                      PaletteCase{"duplicates", 256, 256, 0, 40},          // each colour at several indices
                      PaletteCase{"tightCluster", 256, 4, 126, 256},       // 64 colours at many indices
                      PaletteCase{"darkCluster", 256, 24, 0, 256},         // far cells list nearly every colour
                      PaletteCase{"brightCluster", 200, 8, 240, 200}),
    [](const ::testing::TestParamInfo<PaletteCase>& info) { return info.param.name; });

TEST(NearestColour, EquidistantEntriesGoToTheLowestIndex) {
    // palette.count stays 0: the colour count argument, 4, decides how many entries are searched.
    LogicalPalette palette = {};
    palette.entries[0] = {12, 10, 10, 0};
    palette.entries[1] = {10, 12, 10, 0};
    palette.entries[2] = {8, 10, 10, 0};
    palette.entries[3] = {10, 10, 10, 0};
    // (10, 11, 10) is 1 from entries 1 and 3; (10, 10, 10) equals entry 3;
    // (11, 11, 10) is 2 from entries 0, 1 and 3.
    RgbPicture row = {3, 1, {10, 11, 10, 10, 10, 10, 11, 11, 10}};
    EXPECT_EQ(MapThroughOperations(row, 4, kReducerMapOntoPalette, 0, palette), (std::vector<uint8_t>{1, 3, 0}));
}

TEST(NearestColour, LatticeTiesGoToTheLowestIndex) {
    // The colours {0, 2, 4, 6} per channel in shuffled order, then repeated:
    // every odd level lies halfway between two of them.
    std::mt19937 random(9);
    std::vector<LogicalPaletteEntry> lattice;
    for (int i = 0; i < 64; ++i) {
        lattice.push_back({static_cast<uint8_t>(2 * (i / 16)), static_cast<uint8_t>(2 * (i / 4 % 4)),
                           static_cast<uint8_t>(2 * (i % 4)), 0});
    }
    std::shuffle(lattice.begin(), lattice.end(), random);
    LogicalPalette palette = {};
    // 37 shares no factor with 64, so any 64 entries in a row hold each lattice colour once, and
    // each colour sits at four indices 64 apart. Pixel (1, 3, 5) is at squared distance 3 from
    // eight colours, a tie over 32 entries.
    for (int i = 0; i < 256; ++i) palette.entries[i] = lattice[(i * 37) % 64];
    RgbPicture cube = {512, 1, {}};
    for (int i = 0; i < 512; ++i) {
        cube.pixels.insert(cube.pixels.end(),
                           {static_cast<uint8_t>(i / 64), static_cast<uint8_t>(i / 8 % 8), static_cast<uint8_t>(i % 8)});
    }
    const std::vector<uint8_t> indices = MapThroughOperations(cube, 256, kReducerMapOntoPalette, 0, palette);
    ASSERT_EQ(indices.size(), 512u);
    for (int i = 0; i < 512; ++i) ASSERT_EQ(indices[i], BruteForceNearest(palette, 256, &cube.pixels[3 * i])) << i;
}

TEST(NearestColour, ZeroEntriesUpToTheColourCountAreRealColours) {
    LogicalPalette palette = {};  // five derived colours, the count raised to 16 as the GIF library does
    palette.count = 5;
    for (int i = 0; i < 5; ++i) palette.entries[i] = {static_cast<uint8_t>(100 + 20 * i), 100, 100, 0};
    RgbPicture row = {3, 1, {0, 0, 0, 100, 100, 100, 250, 90, 100}};
    // With 16 colours, black equals the zeroed entries 5 to 15 and takes the first. With 5 the
    // search ends at entry 4, and entry 0 is nearest to black. The last pixel is 5000 from entry 4
    // both times.
    EXPECT_EQ(MapThroughOperations(row, 16, kReducerMapOntoPalette, 0, palette), (std::vector<uint8_t>{5, 0, 4}));
    EXPECT_EQ(MapThroughOperations(row, 5, kReducerMapOntoPalette, 0, palette), (std::vector<uint8_t>{0, 0, 4}));
}

// Pixels of a reserved entry's own colour go to the nearest entry left.
TEST(NearestColour, ReservedEntriesAreNeverChosen) {
    LogicalPalette palette = {};
    palette.entries[0] = {10, 20, 30, kReducerReservedEntry};
    palette.entries[1] = {200, 200, 200, 0};
    palette.entries[2] = {10, 20, 40, 0};
    palette.entries[3] = {200, 200, 200, kReducerReservedEntry | 0x04};
    RgbPicture row = {3, 1, {10, 20, 30, 200, 200, 200, 0, 0, 0}};
    // Black is 1400 from entry 0 and 2100 from entry 2, so it goes to entry 2 only while entry 0
    // is reserved. The first pixel likewise moves to entry 2, at distance 100.
    EXPECT_EQ(MapThroughOperations(row, 4, kReducerMapOntoPalette, 0, palette), (std::vector<uint8_t>{2, 1, 2}));
    palette.entries[0].flags = 0x02;  // other flags do not reserve
    EXPECT_EQ(MapThroughOperations(row, 4, kReducerMapOntoPalette, 0, palette), (std::vector<uint8_t>{0, 1, 0}));
}

TEST(NearestColour, NoMapWhenEveryEntryIsReserved) {
    LogicalPalette palette = {};
    palette.entries[0].flags = kReducerReservedEntry;
    palette.entries[1].flags = kReducerReservedEntry;
    // Only entries below the colour count matter: with 2 both are reserved, while 3 brings in
    // entry 2, whose flags are 0.
    EXPECT_EQ(ColourReducerOp10(1, 2, kReducerMapOntoPalette, 0, &palette, 0, 0, 0, 9, 0), 0u);
    const ReducerHandle map = ColourReducerOp10(1, 3, kReducerMapOntoPalette, 0, &palette, 0, 0, 0, 9, 0);
    EXPECT_NE(map, 0u);  // entry 2 is left
    ColourReducerOp12(map);
}

TEST(NearestColour, RowsAreAsWideAsTheLastColumnSays) {
    LogicalPalette palette = {};
    palette.entries[1] = {255, 255, 255, 0};
    std::vector<uint8_t> row(3 * 5, 255);
    std::vector<uint8_t> indices(6, 0xEE);
    // The 4 is the last column counted from 0, so a row is five pixels: 15 bytes in, 5 indices
    // out. The sixth index keeps 0xEE unless the conversion writes too far.
    const ReducerHandle map = ColourReducerOp10(1, 2, kReducerMapOntoPalette, 0, &palette, 0, 0, 0, 4, 0);
    ASSERT_NE(map, 0u);
    ColourReducerOp11(row.data(), indices.data(), map);
    ColourReducerOp12(map);
    EXPECT_EQ(indices, (std::vector<uint8_t>{1, 1, 1, 1, 1, 0xEE}));
}

// Each call spoils one argument: mode 16, mode 0, no colours, no palette. The expected 0 is no
// map, so nothing goes to operation 12.
TEST(NearestColour, NoMapForUnknownModesOrWithoutColours) {
    LogicalPalette palette = {};
    EXPECT_EQ(ColourReducerOp10(1, 256, 16, 0, &palette, 0, 0, 0, 9, 0), 0u);
    EXPECT_EQ(ColourReducerOp10(1, 256, 0, 0, &palette, 0, 0, 0, 9, 0), 0u);
    EXPECT_EQ(ColourReducerOp10(1, 0, kReducerMapOntoPalette, 0, &palette, 0, 0, 0, 9, 0), 0u);
    EXPECT_EQ(ColourReducerOp10(1, 256, kReducerMapOntoPalette, 0, nullptr, 0, 0, 0, 9, 0), 0u);
}

TEST(NearestColour, MoreThan256ColoursMapOntoTheWholeRecord) {
    LogicalPalette palette = {};
    palette.entries[255] = {255, 0, 0, 0};
    // The pixel is 25 from entry 255 and 62500 from the black others, so the answer 255 shows that
    // the search reaches the last entry.
    RgbPicture row = {1, 1, {250, 0, 0}};
    EXPECT_EQ(MapThroughOperations(row, 300, kReducerMapOntoPalette, 0, palette), (std::vector<uint8_t>{255}));
}

}  // namespace
}  // namespace quorlan::testing
