// Statistics workspaces: the cut's groups and records, the derived palette
// record, fresh statistics after each palette, and handles that are null or
// name something else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <thread>

#include "tests/reducer/PictureMaking.h"
#include "tests/reducer/ReducerPipeline.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

constexpr size_t kGroupBytes = kReducerMaxGroups * kReducerGroupRecordBytes;

// Owns one workspace for the length of a test. The address is made from the handle, so the handle
// must stay declared first. It may not be copied, as each copy would release the same handle.
struct Workspace {
    ReducerHandle handle = ColourReducerOp1();
    void* address = ColourReducerOp2(handle);
    ~Workspace() {
        ColourReducerOp4(handle);
        ColourReducerOp3(handle);
    }
    void Add(const RgbPicture& picture) const {
        for (uint32_t y = 0; y < picture.height; ++y) {
            ColourReducerOp5(picture.Row(y), static_cast<int32_t>(picture.width), address);
        }
    }
    // Cuts up to the full number of groups and derives the palette. This also uses the statistics
    // up: a second call without new rows gives an empty palette. The record starts out as 0xAB
    // bytes, so entries left unwritten show up in the tests for zero.
    LogicalPalette Derive() const {
        uint8_t groups[kGroupBytes];
        const int32_t count = ColourReducerOp6(address, groups, kReducerMaxGroups);
        LogicalPalette palette;
        std::memset(&palette, 0xAB, sizeof palette);
        ColourReducerOp7(address, &palette, groups, count);
        return palette;
    }
};

TEST(Statistics, TheWorkspaceAddressStartsWithItsFormatWord) {
    Workspace workspace;
    ASSERT_NE(workspace.handle, 0u);
    uint32_t word = 0;
    std::memcpy(&word, workspace.address, sizeof word);
    EXPECT_EQ(word, 0x01575251u);
    std::mt19937 random(1);
    workspace.Add(RandomPicture(50, 20, random));
    // The palette itself is not needed; the call is made to show that neither collecting rows nor
    // deriving a palette disturbs the word.
    workspace.Derive();
    std::memcpy(&word, workspace.address, sizeof word);
    EXPECT_EQ(word, 0x01575251u);
}

struct CutCase {
    const char* name;
    int32_t maxGroups;
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

class GroupCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(GroupCut, StaysWithinMaxGroupsAndItsRecords) {
    std::mt19937 random(2);
    RgbPicture photo;
    ASSERT_TRUE(ReadPng(CorpusPath("truecolour/hibiscus.regular.png"), photo));
    // Both pictures have colours enough for 256 groups, so the limit alone decides the count
    // expected below.
    for (const RgbPicture& picture : {photo, RandomPicture(300, 200, random)}) {
        // A new workspace for each picture keeps the statistics of the first out of the second.
        Workspace workspace;
        workspace.Add(picture);
        // 64 marker bytes follow the largest possible result, so writing past the buffer's nominal
        // end is noticed as well.
        std::vector<uint8_t> groups(kGroupBytes + 64, 0xCD);
        const int32_t maxGroups = GetParam().maxGroups;
        const int32_t count = ColourReducerOp6(workspace.address, groups.data(), maxGroups);
        // A limit of 16 gives 16 groups, -3 gives 0 and 1000 gives 256.
        EXPECT_EQ(count, std::clamp<int32_t>(maxGroups, 0, kReducerMaxGroups));
        // Everything behind the records returned must still hold the marker, so a cut to 16 groups
        // may touch 16 records and no more.
        const size_t written = size_t(std::max(count, 0)) * kReducerGroupRecordBytes;
        for (size_t i = written; i < groups.size(); ++i) ASSERT_EQ(groups[i], 0xCD) << "byte " << i;
        for (int32_t g = 0; g < count; ++g) {
            // A record is read as seven 32-bit numbers: the lowest and highest level of each of
            // three axes, then the volume. It is copied out because the byte buffer promises no
            // alignment for them.
            int32_t record[7];
            std::memcpy(record, groups.data() + size_t(g) * kReducerGroupRecordBytes, sizeof record);
            int32_t volume = 1;
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_LE(0, record[2 * axis]);
                EXPECT_LE(record[2 * axis], record[2 * axis + 1]);
                EXPECT_LE(record[2 * axis + 1], 255);
                // Both bounds are inclusive: ranges 0 to 3, 10 to 10 and 5 to 6 give 4 * 1 * 2 =
                // 8. The largest volume, 256 cubed, still fits.
                volume *= record[2 * axis + 1] - record[2 * axis] + 1;
            }
            EXPECT_EQ(record[6], volume);
        }
        LogicalPalette palette;
        ColourReducerOp7(workspace.address, &palette, groups.data(), count);
        EXPECT_EQ(palette.count, std::max(count, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, GroupCut,
                         ::testing::Values(CutCase{"full", 256}, CutCase{"sixteen", 16}, CutCase{"one", 1},
                                           CutCase{"none", 0}, CutCase{"negative", -3}, CutCase{"tooMany", 1000}),
                         [](const ::testing::TestParamInfo<CutCase>& info) { return info.param.name; });

TEST(Statistics, UnusedPaletteEntriesAreZero) {
    Workspace workspace;
    std::mt19937 random(4);
    // Five colours over 200 pixels, 40 each. Black is among them, so an entry in use may be all
    // zero too, and the loops have to divide at the count.
    workspace.Add(PictureOfColours({{1, 2, 3}, {200, 100, 50}, {9, 9, 9}, {255, 255, 255}, {0, 0, 0}}, 20, 10, random));
    const LogicalPalette palette = workspace.Derive();
    EXPECT_EQ(palette.version, 0x300);
    ASSERT_EQ(palette.count, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(palette.entries[i].flags, 0);
    for (int i = 5; i < 256; ++i) {
        const LogicalPaletteEntry& e = palette.entries[i];
        ASSERT_EQ(e.red | e.green | e.blue | e.flags, 0) << "entry " << i;
    }
}

TEST(Statistics, APaletteStartsFreshStatistics) {
    Workspace workspace;
    std::mt19937 random(5);
    // The first picture's reds are 200 and more, the second's at most 10. A red below 20 in the
    // second palette therefore shows that nothing was carried over.
    workspace.Add(PictureOfColours({{250, 0, 0}, {200, 10, 10}}, 40, 40, random));
    ASSERT_EQ(workspace.Derive().count, 2);

    workspace.Add(PictureOfColours({{0, 0, 250}, {10, 10, 200}, {0, 90, 90}}, 30, 30, random));
    const LogicalPalette second = workspace.Derive();
    ASSERT_EQ(second.count, 3);
    for (int i = 0; i < 3; ++i) EXPECT_LT(second.entries[i].red, 20) << "entry " << i;

    const LogicalPalette empty = workspace.Derive();  // no rows since the last palette
    EXPECT_EQ(empty.count, 0);
    for (const LogicalPaletteEntry& e : empty.entries) ASSERT_EQ(e.red | e.green | e.blue | e.flags, 0);
}

TEST(Statistics, APictureWithoutRowsGivesNoGroupsAndStillAMap) {
    Workspace workspace;
    uint8_t groups[kGroupBytes];
    EXPECT_EQ(ColourReducerOp6(workspace.address, groups, kReducerMaxGroups), 0);
    LogicalPalette palette;
    std::memset(&palette, 0xAB, sizeof palette);
    // Deriving from no groups must still write the record, since the count checked next was filled
    // with 0xAB bytes.
    ColourReducerOp7(workspace.address, &palette, groups, 0);
    EXPECT_EQ(palette.count, 0);
    const RgbPicture row = {2, 1, {0, 0, 0, 200, 10, 10}};
    // All 16 entries in use are black, so each pixel ties across them and gets index 0, even the
    // red one.
    EXPECT_EQ(MapThroughOperations(row, 16, kReducerMapOntoPalette, 0, palette), (std::vector<uint8_t>{0, 0}));
}

TEST(Statistics, RowsAfterACutAreCountedInThePalette) {
    Workspace workspace;
    std::mt19937 random(6);
    workspace.Add(PictureOfColours({{250, 0, 0}}, 10, 10, random));
    uint8_t groups[kGroupBytes];
    ASSERT_EQ(ColourReducerOp6(workspace.address, groups, kReducerMaxGroups), 1);
    workspace.Add(PictureOfColours({{0, 250, 0}}, 10, 10, random));
    LogicalPalette palette;
    // The cut wrote one record, while the count of 2 passed here leaves room for the colour that
    // came after it.
    ColourReducerOp7(workspace.address, &palette, groups, 2);
    ASSERT_EQ(palette.count, 2);
    // One entry is pure red and the other has green 250, so the sum is 250 in either order.
    EXPECT_EQ(palette.entries[0].green + palette.entries[1].green, 250);
}

TEST(Statistics, NullAndForeignHandlesAndAddressesAreRefused) {
    uint8_t groups[kGroupBytes];
    LogicalPalette palette = {};
    const uint8_t pixel[3] = {1, 2, 3};
    uint8_t index = 0;
    // Real, zeroed memory rather than an invented address: the reducer can look at it and find
    // that it is no workspace.
    uint32_t notAWorkspace[64] = {};
    const ReducerHandle foreign = reinterpret_cast<ReducerHandle>(notAWorkspace);
    EXPECT_EQ(ColourReducerOp2(0), nullptr);
    EXPECT_EQ(ColourReducerOp2(foreign), nullptr);
    EXPECT_EQ(ColourReducerOp4(0), 0);
    EXPECT_EQ(ColourReducerOp3(0), 0);
    EXPECT_EQ(ColourReducerOp4(foreign), 0);
    EXPECT_EQ(ColourReducerOp3(foreign), 0);
    EXPECT_EQ(ColourReducerOp5(pixel, 1, nullptr), 0);
    EXPECT_EQ(ColourReducerOp5(pixel, 1, notAWorkspace), 0);
    EXPECT_EQ(ColourReducerOp6(nullptr, groups, kReducerMaxGroups), 0);
    EXPECT_EQ(ColourReducerOp6(notAWorkspace, groups, kReducerMaxGroups), 0);
    EXPECT_EQ(ColourReducerOp7(nullptr, &palette, groups, 1), 0);
    EXPECT_EQ(ColourReducerOp7(notAWorkspace, &palette, groups, 1), 0);
    EXPECT_EQ(ColourReducerOp10(1, 16, kReducerMapOntoPalette, 0, nullptr, 0, 0, 0, 0, 0), 0u);
    EXPECT_EQ(ColourReducerOp10(1, 16, 3, 0, &palette, 0, 0, 0, 0, 0), 0u);
    EXPECT_EQ(ColourReducerOp11(pixel, &index, 0), 0);
    EXPECT_EQ(ColourReducerOp11(pixel, &index, foreign), 0);
    EXPECT_EQ(ColourReducerOp12(0), 0);
    EXPECT_EQ(ColourReducerOp12(foreign), 0);

    // A workspace given where a map belongs, and a map where a workspace does.
    Workspace workspace;
    // The map is valid though the record's count is 0, as the colour count of 16 comes from the
    // argument.
    const ReducerHandle map = ColourReducerOp10(1, 16, kReducerMapOntoPalette, 0, &palette, 0, 0, 0, 0, 0);
    ASSERT_NE(map, 0u);
    EXPECT_EQ(ColourReducerOp11(pixel, &index, workspace.handle), 0);
    EXPECT_EQ(ColourReducerOp12(workspace.handle), 0);
    EXPECT_EQ(ColourReducerOp2(map), nullptr);
    EXPECT_EQ(ColourReducerOp4(map), 0);
    EXPECT_EQ(ColourReducerOp3(map), 0);
    EXPECT_EQ(ColourReducerOp5(pixel, 1, reinterpret_cast<void*>(map)), 0);
    // The map still converts and is released with success, so the refused calls above neither
    // freed nor changed it. Moving these two lines up would take the live map away from those
    // checks.
    EXPECT_EQ(ColourReducerOp11(pixel, &index, map), 1);
    EXPECT_EQ(ColourReducerOp12(map), 1);

    // No row and a negative width are both refused, whereas a width of zero succeeds.
    EXPECT_EQ(ColourReducerOp5(nullptr, 10, workspace.address), 0);
    EXPECT_EQ(ColourReducerOp5(pixel, 0, workspace.address), 1);  // a row of no pixels adds nothing
    EXPECT_EQ(ColourReducerOp5(pixel, -5, workspace.address), 0);
    // Still no groups: none of the calls above added a pixel to this workspace.
    EXPECT_EQ(ColourReducerOp6(workspace.address, groups, kReducerMaxGroups), 0);
    EXPECT_EQ(ColourReducerOp7(workspace.address, nullptr, groups, 0), 0);
}

TEST(Statistics, ThreadsReduceAtOnceWithTheirOwnWorkspacesAndMaps) {
    RgbPicture photo;
    ASSERT_TRUE(ReadPng(CorpusPath("truecolour/bricks-color.png"), photo));
    // The result of a run without other threads is the standard the parallel ones must match
    // exactly.
    const ReducedPicture alone = ReduceThroughOperations(photo);
    std::vector<ReducedPicture> together(4);
    std::vector<std::thread> threads;
    // Each thread writes to its own element, and the vector has its full size beforehand, so no
    // element moves while threads hold references. The photograph is shared but only read.
    for (ReducedPicture& result : together) threads.emplace_back([&] { result = ReduceThroughOperations(photo); });
    // All threads must have finished before their results are read, and a thread destroyed without
    // being joined would end the program.
    for (std::thread& thread : threads) thread.join();
    for (const ReducedPicture& result : together) {
        // The whole record is compared byte for byte, so the order of the entries has to agree
        // too.
        EXPECT_EQ(std::memcmp(&result.palette, &alone.palette, sizeof alone.palette), 0);
        EXPECT_EQ(result.indices, alone.indices);
    }
}

}  // namespace
}  // namespace quorlan::testing
