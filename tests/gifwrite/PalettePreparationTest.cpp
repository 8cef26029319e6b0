// Palette preparation: the packed table and table size for host palettes,
// the reducer's calls for true-colour pictures, and what each use changes.
#include <gtest/gtest.h>

#include <cstring>

#include "context/ReadWriteContext.h"
#include "gifwrite/PalettePreparation.h"
#include "host/ReducerCalls.h"
#include "tests/doubles/AllocationFaults.h"
#include "tests/doubles/HostDoubles.h"
#include "tests/doubles/RecordingReducer.h"
#include "tests/support/FaultSweep.h"

namespace quorlan::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// 4-byte entries whose bytes tell entry and channel apart.
Bytes DistinctEntries(int count) {
    Bytes entries;
    for (int i = 0; i < count; ++i) {
        const uint8_t index = static_cast<uint8_t>(i);
        // Entry 1, for example, is 0x01, 0xFE, 0x5B, 0x77. The fourth byte is the same in all
        // entries and has no place in a packed table, so a packer that steps by three instead of
        // four is caught at once.
        entries.insert(entries.end(), {index, static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i ^ 0x5A), 0x77});
    }
    return entries;
}

// The salt shifts only the red channel, which is enough to keep two scripted palettes apart. With
// a salt of 40, entry 1 is 41, 3, 0xFE. Sums and products wrap at 256, so the green of entry 86 is
// 258 - 256 = 2.
std::vector<LogicalPaletteEntry> ReducerEntries(int count, uint8_t salt) {
    std::vector<LogicalPaletteEntry> entries;
    for (int i = 0; i < count; ++i) {
        const uint8_t index = static_cast<uint8_t>(i);
        entries.push_back({static_cast<uint8_t>(index + salt), static_cast<uint8_t>(index * 3),
                           static_cast<uint8_t>(~index), 0x55});
    }
    return entries;
}

// The table expected from 4-byte host entries: three bytes of each are kept and whatever the host
// did not supply stays zero. With 4 bytes of entries and a 48-byte table only entry 0 is copied,
// because entry 1 would need byte 6.
Bytes Triples(const Bytes& entries, int tableBytes) {
    Bytes triples(static_cast<size_t>(tableBytes), 0);
    for (int i = 0; i < tableBytes / 3 && 4 * i + 2 < static_cast<int>(entries.size()); ++i)
        for (int channel = 0; channel < 3; ++channel) triples[3 * i + channel] = entries[4 * i + channel];
    return triples;
}

// The same for the reducer's entries, where the table has the full 768 bytes however few entries
// there are. At most 256 entries may be passed, since entry 256 would be written at byte 768, past
// the end.
Bytes Triples(const std::vector<LogicalPaletteEntry>& entries) {
    Bytes triples(768, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        triples[3 * i] = entries[i].red;
        triples[3 * i + 1] = entries[i].green;
        triples[3 * i + 2] = entries[i].blue;
    }
    return triples;
}

std::vector<ReducerCall> CallsAfter(size_t first) {
    const std::vector<ReducerCall>& calls = ReducerCalls();
    // A start beyond the end of the log is clamped and gives an empty list. The result is a copy,
    // so reducer calls made later do not change what a test is comparing.
    return std::vector<ReducerCall>(calls.begin() + static_cast<std::ptrdiff_t>(std::min(first, calls.size())),
                                    calls.end());
}

// Shared state for the preparation tests: a scripted picture, a supplied palette and a context
// that Start() renews. Expectations compare the picture's log and the reducer's log separately,
// because the two record different sides of one preparation.
class PalettePreparation : public ::testing::Test {
protected:
    // A fresh reducer log and context; a test may start again in a loop.
    void Start(const ReducerScript& script = ReducerScript()) {
        DestroyContext(ctx);
        log.clear();
        ResetReducer(script);
        ctx = CreateContext();
        ASSERT_NE(ctx, nullptr);
        // Counted after the context exists, so that CallsAfter(callsBefore) holds only what the
        // preparation under test asked of the reducer.
        callsBefore = ReducerCalls().size();
    }
    void TearDown() override { DestroyContext(ctx); }

    // Sets the type and size on the source as well, so that picture and request agree. The request
    // only borrows: it points to the fixture's source and supplied palette and to the current
    // context's workspace, so it must not be used after the next Start(). Tests that need another
    // workspace or a keptFree entry set them on the result.
    PaletteRequest Request(int32_t imageType, int32_t width, int32_t height, int32_t paletteMode) {
        source.type = imageType;
        source.width = width;
        source.height = height;
        return PaletteRequest{&source, imageType, width, height, paletteMode, supplied.data(), ctx->histogram};
    }

    // Covers just the bytes in use by the current table. What lies behind them has to be checked
    // apart, by a marker byte or a ContextSnapshot.
    Bytes ContextTable() const { return Bytes(ctx->palette, ctx->palette + ctx->paletteBytes); }
    uint32_t ContextWord() const { return WorkspaceWord(ctx->histogramHandle); }

    CallLog log;
    // Declared after the log because it is constructed with it and records its host calls there.
    ScriptedSource source{log};
    Bytes supplied = DistinctEntries(256);
    ReadWriteContext* ctx = nullptr;
    size_t callsBefore = 0;
};

TEST_F(PalettePreparation, HeaderPacksHostPaletteByImageType) {
    struct Case {
        int32_t imageType;
        int32_t tableBytes;
        int32_t bitsPerPixel;
    };
    // Type 2 stands for 16 entries of three bytes, so 48 bytes at 4 bits a pixel; types 4 and 8
    // both give the full 256 entries, 768 bytes at 8 bits.
    for (const Case& c : {Case{1, 6, 1}, Case{2, 48, 4}, Case{4, 768, 8}, Case{8, 768, 8}}) {
        Start();
        // The marker makes the first byte behind the table visible further down. For a 768-byte
        // table that is palette[768], so the context's array has to be larger than the largest
        // table.
        std::memset(ctx->palette, 0xEE, kContextPaletteBytes);
        // A made-up handle: it must still be there afterwards, which shows that a palette picture
        // neither releases nor replaces the context's map.
        ctx->colourMap = 0x1234;
        source.palette = DistinctEntries(256);
        int32_t bitsPerPixel = 0;
        // Palette mode and supplied palette do not matter for a palette picture.
        ASSERT_EQ(PrepareGlobalPalette(Request(c.imageType, 9, 4, 2), *ctx, &bitsPerPixel).code, kReadWriteOk);
        EXPECT_EQ(ctx->paletteBytes, c.tableBytes) << c.imageType;
        EXPECT_EQ(bitsPerPixel, c.bitsPerPixel) << c.imageType;
        EXPECT_EQ(ContextTable(), Triples(source.palette, c.tableBytes)) << c.imageType;
        EXPECT_EQ(ctx->palette[c.tableBytes], 0xEE) << "only the table is written";
        EXPECT_EQ(log, (CallLog{{"GetPalette", {0, 0}}}));
        EXPECT_TRUE(CallsAfter(callsBefore).empty());
        EXPECT_EQ(ctx->colourMap, 0x1234u);
        // The reducer never gave this handle out, so it is cleared before the next Start() or
        // TearDown() destroys the context.
        ctx->colourMap = 0;
    }
}

TEST_F(PalettePreparation, TwoColourTableDropsTheFourthByte) {
    Start();
    // Two entries of four bytes become six bytes of table. The dropped bytes are 0x63 and 0x00, so
    // the result cannot depend on the fourth byte being zero.
    source.palette = {0x0A, 0x14, 0x1E, 0x63, 0x01, 0x02, 0x03, 0x00};
    int32_t bitsPerPixel = 0;
    ASSERT_EQ(PrepareGlobalPalette(Request(1, 2, 2, 0), *ctx, &bitsPerPixel).code, kReadWriteOk);
    EXPECT_EQ(ContextTable(), (Bytes{0x0A, 0x14, 0x1E, 0x01, 0x02, 0x03}));
}

TEST_F(PalettePreparation, EntriesTheHostLeavesUnsetComeOutZero) {
    Start();
    // If unset entries were skipped instead of written as zero, this filling would show through.
    // The host sets one entry of sixteen, so bytes 3 to 47 of the table must come out as zero.
    std::memset(ctx->palette, 0xEE, kContextPaletteBytes);
    source.palette = {0x0A, 0x14, 0x1E, 0x63};
    int32_t bitsPerPixel = 0;
    ASSERT_EQ(PrepareGlobalPalette(Request(2, 2, 2, 0), *ctx, &bitsPerPixel).code, kReadWriteOk);
    Bytes expected(48, 0);
    expected[0] = 0x0A;
    expected[1] = 0x14;
    expected[2] = 0x1E;
    EXPECT_EQ(ContextTable(), expected);
}

TEST_F(PalettePreparation, OptimisedPaletteReadsRowsTopDownThenDerivesAndMaps) {
    ReducerScript script;
    script.groupCount = 3;
    script.derived = ReducerEntries(5, 40);
    Start(script);
    std::vector<size_t> reducerCallsAtRow;
    const int32_t width = 11;
    // Notes how many reducer calls had been made each time a row is asked for. The counts 0, 1, 2
    // are possible only if every row is handed on before the next one is read.
    source.rowBytes = [&](int32_t) {
        reducerCallsAtRow.push_back(ReducerCalls().size() - callsBefore);
        // A row is 3 * 11 = 33 bytes of pixels, rounded up to a multiple of 32, which gives 64.
        return Bytes((3 * width + 31) / 32 * 32, 0x21);
    };
    int32_t bitsPerPixel = 0;
    ASSERT_EQ(PrepareGlobalPalette(Request(16, width, 3, 0), *ctx, &bitsPerPixel).code, kReadWriteOk);

    // The third argument is the row, counting down from height - 1, so a picture of three rows is
    // read as 2, 1, 0.
    EXPECT_EQ(log, (CallLog{{"GetRow", {0, 0, 2}}, {"GetRow", {0, 0, 1}}, {"GetRow", {0, 0, 0}}}));
    EXPECT_EQ(reducerCallsAtRow, (std::vector<size_t>{0, 1, 2})) << "each row goes to operation 5 before the next";
    const std::vector<ReducerCall> calls = CallsAfter(callsBefore);
    ASSERT_EQ(ReducerOpsOf(calls), (std::vector<int32_t>{5, 5, 5, 6, 7, 10}));
    const int64_t workspace = RecordedAddress(ctx->histogram);
    // The test cannot know the buffer's address, so it takes the one from the first call and
    // requires it in all three: one row buffer serves the whole picture.
    const int64_t row = calls[0].args[0];
    for (int i = 0; i < 3; ++i) EXPECT_EQ(calls[i].args, (std::vector<int64_t>{row, width, workspace}));
    const int64_t groups = calls[3].args[1];
    EXPECT_EQ(calls[3].args, (std::vector<int64_t>{workspace, groups, 256}));
    const int64_t palette = calls[4].args[1];
    // The last argument is the script's groupCount, so operation 7 has to receive the count that
    // operation 6 gave back and not the 256 that was asked for. The groups buffer must be the one
    // operation 6 was given.
    EXPECT_EQ(calls[4].args, (std::vector<int64_t>{workspace, palette, groups, 3}));
    // The five derived colours are raised to 16, the map is built from the same palette buffer
    // that operation 7 filled, and the ninth argument is the last column, 11 - 1 = 10.
    EXPECT_EQ(calls[5].args, (std::vector<int64_t>{1, 16, 15, static_cast<int32_t>(ContextWord()), palette, 0, 0, 0,
                                                   width - 1, 0}));

    EXPECT_EQ(ctx->paletteBytes, 768);
    EXPECT_EQ(bitsPerPixel, 8);
    EXPECT_EQ(ContextTable(), Triples(script.derived)) << "entries past the derived count are zero";
    EXPECT_NE(ctx->colourMap, 0u);
    EXPECT_EQ(LiveMaps(), 1);
}

TEST_F(PalettePreparation, OptimisedPaletteAsksForAtLeastSixteenColours) {
    struct Case {
        int derived;
        int64_t asked;
    };
    // The count asked for is the larger of 16 and the derived count, with 16 and 17 on either side
    // of the switch. Only the count is raised: with 5 derived colours, entries 5 to 15 are mapped
    // as the zeros they are in the table.
    for (const Case& c : {Case{0, 16}, Case{5, 16}, Case{16, 16}, Case{17, 17}, Case{200, 200}, Case{256, 256}}) {
        ReducerScript script;
        script.derived = ReducerEntries(c.derived, 1);
        Start(script);
        int32_t bitsPerPixel = 0;
        ASSERT_EQ(PrepareGlobalPalette(Request(16, 4, 2, 0), *ctx, &bitsPerPixel).code, kReadWriteOk);
        const ReducerCall& map = ReducerCalls().back();
        ASSERT_EQ(map.op, 10);
        EXPECT_EQ(map.args[1], c.asked) << c.derived;
        EXPECT_EQ(ContextTable(), Triples(script.derived)) << c.derived;
    }
}

// With a height of 0 the row loop does not run, so neither GetRow nor operation 5 appears, but the
// header still gets a full table and a map.
TEST_F(PalettePreparation, OptimisedPaletteOfNoRowsStillDerivesAndMaps) {
    Start();
    int32_t bitsPerPixel = 0;
    ASSERT_EQ(PrepareGlobalPalette(Request(16, 6, 0, 0), *ctx, &bitsPerPixel).code, kReadWriteOk);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ReducerOpsOf(CallsAfter(callsBefore)), (std::vector<int32_t>{6, 7, 10}));
    EXPECT_EQ(ctx->paletteBytes, 768);
}

TEST_F(PalettePreparation, FixedAndSuppliedPalettesMapWithoutReadingRows) {
    ReducerScript script;
    script.fixed = ReducerEntries(216, 9);
    struct Case {
        int32_t paletteMode;
        int64_t colours;
        int64_t mode;
        bool passesWorkspaceWord;
        Bytes table;
    };
    // The fixed palette fills 216 * 3 = 648 bytes and leaves 120 zero. It is mapped in mode 21
    // with 0 in place of the workspace word, while the supplied one uses all 256 entries, mode 15
    // and the word.
    const Case cases[] = {
        {1, 216, 21, false, Triples(script.fixed)},  // entries 216 to 255 stay zero
        {2, 256, 15, true, Triples(supplied, 768)},
    };
    for (const Case& c : cases) {
        Start(script);
        int32_t bitsPerPixel = 0;
        ASSERT_EQ(PrepareGlobalPalette(Request(16, 30, 5, c.paletteMode), *ctx, &bitsPerPixel).code, kReadWriteOk);
        EXPECT_TRUE(log.empty());
        const std::vector<ReducerCall> calls = CallsAfter(callsBefore);
        ASSERT_EQ(ReducerOpsOf(calls), (std::vector<int32_t>{10})) << c.paletteMode;
        const int64_t word = c.passesWorkspaceWord ? static_cast<int32_t>(ContextWord()) : 0;
        // The palette's address is not known beforehand and is taken from the call itself; its
        // contents are checked through the context's table. For a width of 30 the last column is
        // 29.
        EXPECT_EQ(calls[0].args, (std::vector<int64_t>{1, c.colours, c.mode, word, calls[0].args[4], 0, 0, 0, 29, 0}))
            << c.paletteMode;
        EXPECT_EQ(ContextTable(), c.table) << c.paletteMode;
        EXPECT_EQ(ctx->paletteBytes, 768);
        EXPECT_EQ(bitsPerPixel, 8);
        EXPECT_EQ(LiveMaps(), 1);
    }
}

TEST_F(PalettePreparation, HeaderOfUnknownTypeTakesTheTrueColourPath) {
    // In a header only 1, 2, 4 and 8 lead to the host's palette. A frame decides differently:
    // there type 3 takes the host's palette, as PaletteFrameUsesTheHeadersTableSize shows.
    for (int32_t imageType : {0, 3, 24}) {
        Start();
        const int32_t width = 13;
        // Fills the whole buffer of a row at three bytes a pixel.
        source.rowBytes = [&](int32_t) { return Bytes((3 * width + 31) / 32 * 32, 0x33); };
        int32_t bitsPerPixel = 0;
        ASSERT_EQ(PrepareGlobalPalette(Request(imageType, width, 2, 0), *ctx, &bitsPerPixel).code, kReadWriteOk);
        EXPECT_EQ(Names(log), (std::vector<std::string>{"GetRow", "GetRow"})) << imageType;
        EXPECT_EQ(ReducerOpsOf(CallsAfter(callsBefore)), (std::vector<int32_t>{5, 5, 6, 7, 10})) << imageType;
        EXPECT_EQ(ctx->paletteBytes, 768);
        EXPECT_EQ(bitsPerPixel, 8);
    }
}

TEST_F(PalettePreparation, SecondTrueColourHeaderReleasesTheFirstMap) {
    Start();
    int32_t bitsPerPixel = 0;
    ASSERT_EQ(PrepareGlobalPalette(Request(16, 4, 4, 1), *ctx, &bitsPerPixel).code, kReadWriteOk);
    const ReducerHandle first = ctx->colourMap;
    ASSERT_EQ(PrepareGlobalPalette(Request(16, 4, 4, 2), *ctx, &bitsPerPixel).code, kReadWriteOk);
    // The new map is made before the old one is given back by operation 12, so the order is 10,
    // 10, 12. Exactly the first handle must be released, which leaves one live map.
    EXPECT_EQ(ReducerOpsOf(CallsAfter(callsBefore)), (std::vector<int32_t>{10, 10, 12}));
    EXPECT_EQ(ReducerCalls().back().args, (std::vector<int64_t>{static_cast<int64_t>(first)}));
    EXPECT_NE(ctx->colourMap, first);
    EXPECT_EQ(LiveMaps(), 1);
}

TEST_F(PalettePreparation, PaletteHeaderKeepsTheHeldMap) {
    Start();
    int32_t bitsPerPixel = 0;
    ASSERT_EQ(PrepareGlobalPalette(Request(16, 4, 4, 1), *ctx, &bitsPerPixel).code, kReadWriteOk);
    const ReducerHandle held = ctx->colourMap;
    source.palette = DistinctEntries(2);
    ASSERT_EQ(PrepareGlobalPalette(Request(1, 4, 4, 1), *ctx, &bitsPerPixel).code, kReadWriteOk);
    EXPECT_EQ(ctx->colourMap, held);
    // The single operation 10 is from the first header. The second one shrinks the table from 768
    // to 6 bytes but makes and releases no map.
    EXPECT_EQ(ReducerOpsOf(CallsAfter(callsBefore)), (std::vector<int32_t>{10}));
    EXPECT_EQ(ctx->paletteBytes, 6);
}

// Everything a frame's preparation must leave alone.
struct ContextSnapshot {
    Bytes palette;
    int32_t paletteBytes, width, height, frameNumber, bitsPerPixel, imageType;
    ReducerHandle histogramHandle, colourMap;
    void* histogram;
    // Copies the whole palette array and not just paletteBytes of it, so a stray write behind the
    // current table is noticed too. A field added to the context is covered only if it is added
    // here, in the members and in the comparison.
    explicit ContextSnapshot(const ReadWriteContext& ctx)
        : palette(ctx.palette, ctx.palette + kContextPaletteBytes), paletteBytes(ctx.paletteBytes),
          width(ctx.width), height(ctx.height), frameNumber(ctx.frameNumber), bitsPerPixel(ctx.bitsPerPixel),
          imageType(ctx.imageType), histogramHandle(ctx.histogramHandle), colourMap(ctx.colourMap),
          histogram(ctx.histogram) {}
    // The workspace is compared by handle and address only. Its contents are not looked at, so a
    // preparation may still change them unseen by this check.
    bool operator==(const ContextSnapshot& o) const {
        return palette == o.palette && paletteBytes == o.paletteBytes && width == o.width && height == o.height &&
               frameNumber == o.frameNumber && bitsPerPixel == o.bitsPerPixel && imageType == o.imageType &&
               histogramHandle == o.histogramHandle && colourMap == o.colourMap && histogram == o.histogram;
    }
};

TEST_F(PalettePreparation, TrueColourFrameMapsOntoItsOwnWorkspaceAndLeavesTheContext) {
    ReducerScript script;
    script.derived = ReducerEntries(30, 2);
    Start(script);
    int32_t bitsPerPixel = 0;
    ASSERT_EQ(PrepareGlobalPalette(Request(16, 8, 2, 1), *ctx, &bitsPerPixel).code, kReadWriteOk);
    // The frame gets a workspace apart from the context's. It is set up before the snapshot and
    // before framesFirstCall is taken, so operations 1 and 2 do not count as the frame's calls.
    const ReducerHandle frameWorkspace = ColourReducerOp1();
    void* frameWorkspaceAddress = ColourReducerOp2(frameWorkspace);
    const ContextSnapshot before(*ctx);
    const size_t framesFirstCall = ReducerCalls().size();

    PaletteRequest request = Request(16, 5, 2, 0);
    // Request() fills in the context's workspace; without this line the frame's pixels would be
    // counted into the header's.
    request.workspace = frameWorkspaceAddress;
    Bytes localTable(768, 0xEE);
    ReducerHandle frameMap = 0;
    ASSERT_EQ(PrepareLocalPalette(request, *ctx, localTable.data(), &frameMap).code, kReadWriteOk);

    EXPECT_TRUE(ContextSnapshot(*ctx) == before);
    EXPECT_EQ(localTable, Triples(script.derived));
    const std::vector<ReducerCall> calls = CallsAfter(framesFirstCall);
    ASSERT_EQ(ReducerOpsOf(calls), (std::vector<int32_t>{5, 5, 6, 7, 10}));
    EXPECT_EQ(calls[0].args[2], RecordedAddress(frameWorkspaceAddress));
    EXPECT_EQ(calls[4].args[3], static_cast<int32_t>(WorkspaceWord(frameWorkspace)));
    // The frame is 5 wide and the header 8, so the last column must be 4, taken from the request
    // and not from the header.
    EXPECT_EQ(calls[4].args[8], 4);
    EXPECT_NE(frameMap, 0u);
    EXPECT_NE(frameMap, ctx->colourMap);
    EXPECT_EQ(LiveMaps(), 2);
    // The frame's map and workspace belong to the caller and not to the context, so destroying the
    // context would not be the place to release them; the test does it here.
    ColourReducerOp12(frameMap);
    ColourReducerOp4(frameWorkspace);
    ColourReducerOp3(frameWorkspace);
}

TEST_F(PalettePreparation, PaletteFrameUsesTheHeadersTableSize) {
    // Every type but 16 takes the host's palette in a frame, unknown ones too.
    for (int32_t imageType : {2, 4, 3}) {
        Start();
        // A frame takes its table size from here and not from its own type. Type 4 would make 768
        // bytes in a header, but here it packs only 48, the first 16 of the host's 256 entries.
        ctx->paletteBytes = 48;
        const ContextSnapshot before(*ctx);
        source.palette = DistinctEntries(256);
        Bytes localTable(768, 0xEE);
        ReducerHandle frameMap = 0x77;
        ASSERT_EQ(PrepareLocalPalette(Request(imageType, 3, 3, 0), *ctx, localTable.data(), &frameMap).code,
                  kReadWriteOk);
        Bytes expected = Triples(source.palette, 48);
        // Behind the 48 bytes the caller's buffer must keep its filling.
        expected.resize(768, 0xEE);
        EXPECT_EQ(localTable, expected) << imageType;
        EXPECT_EQ(log, (CallLog{{"GetPalette", {0, 0}}})) << imageType;
        EXPECT_TRUE(CallsAfter(callsBefore).empty()) << imageType;
        EXPECT_EQ(frameMap, 0x77u);
        EXPECT_TRUE(ContextSnapshot(*ctx) == before);
    }
}

TEST_F(PalettePreparation, RefusedPaletteModeTouchesNothing) {
    Start();
    const ContextSnapshot before(*ctx);
    // Values that no successful call would leave there, so any write to the outputs is seen. The
    // modes tried, 3 and -1, lie just outside the valid range 0 to 2.
    int32_t bitsPerPixel = -5;
    EXPECT_EQ(PrepareGlobalPalette(Request(16, 4, 4, 3), *ctx, &bitsPerPixel).code, kReadWriteInvalidArgument);
    Bytes localTable(768, 0xEE);
    ReducerHandle frameMap = 0x77;
    EXPECT_EQ(PrepareLocalPalette(Request(16, 4, 4, -1), *ctx, localTable.data(), &frameMap).code,
              kReadWriteInvalidArgument);
    EXPECT_TRUE(ContextSnapshot(*ctx) == before);
    EXPECT_EQ(bitsPerPixel, -5);
    EXPECT_EQ(localTable, Bytes(768, 0xEE));
    EXPECT_EQ(frameMap, 0x77u);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(CallsAfter(callsBefore).empty());
}

TEST_F(PalettePreparation, FailedAllocationReleasesWhatWasTakenAndChangesNothing) {
    struct Case {
        const char* name;
        int32_t imageType;
        int32_t allocations;  // 1: the work palette, 2: the row buffer
    };
    const Case cases[] = {
        {"host palette", 4, 1},
        {"true colour", 16, 2},
    };
    for (const Case& c : cases) {
        SweepFaults(
            [&](FaultAttempt& turn) {
                Start();
                ctx->paletteBytes = 48;
                const ContextSnapshot before(*ctx);
                // Taken after Start(), so that arrays still held by the new context are not
                // mistaken for a leak.
                const int32_t arraysBefore = LiveAllocations();
                int32_t bitsPerPixel = -5;
                int32_t asked = AllocationsAsked();
                FailNthAllocation(turn.n);
                EXPECT_EQ(PrepareGlobalPalette(Request(c.imageType, 7, 3, 0), *ctx, &bitsPerPixel).code,
                          kReadWriteOutOfMemory)
                    << c.name;
                FailNthAllocation(0);
                // Proves that the call got as far as the allocation that was to fail. In the
                // second turn for true colour the work palette is granted and the row buffer
                // refused, and the live count must still return to arraysBefore.
                turn.reached = AllocationsAsked() - asked >= turn.n;
                EXPECT_EQ(LiveAllocations(), arraysBefore) << c.name;
                EXPECT_TRUE(ContextSnapshot(*ctx) == before) << c.name;
                EXPECT_EQ(bitsPerPixel, -5) << c.name;
                // Both buffers are asked for before the first row is read or the reducer called,
                // so a failure leaves nothing to undo on either side.
                EXPECT_TRUE(log.empty()) << c.name;
                EXPECT_TRUE(CallsAfter(callsBefore).empty()) << c.name;

                Bytes localTable(768, 0xEE);
                ReducerHandle frameMap = 0x77;
                asked = AllocationsAsked();
                FailNthAllocation(turn.n);
                EXPECT_EQ(PrepareLocalPalette(Request(c.imageType, 7, 3, 0), *ctx, localTable.data(), &frameMap).code,
                          kReadWriteOutOfMemory)
                    << c.name;
                FailNthAllocation(0);
                // A turn counts as reached only if the header's call and the frame's call both
                // came to their nth allocation.
                turn.reached = turn.reached && AllocationsAsked() - asked >= turn.n;
                EXPECT_EQ(LiveAllocations(), arraysBefore) << c.name;
                EXPECT_EQ(localTable, Bytes(768, 0xEE)) << c.name;
                EXPECT_EQ(frameMap, 0x77u) << c.name;
                EXPECT_TRUE(CallsAfter(callsBefore).empty()) << c.name;
            },
            c.allocations);
    }
}

// One frame with an entry to keep free, and what must come of it: the reducer's operations in
// order, the arguments that depend on keptFree, and the finished table. A keptFree outside 0 to
// 255 means that no entry is kept free.
struct KeptFreeCase {
    const char* name;
    int32_t paletteMode;
    int32_t keptFree;
    std::vector<int32_t> ops;
    int64_t groupsAsked;    // of operation 6, 0 when not called
    int64_t mappedColours;  // of the last operation 10
    int64_t lastMode;       // of the last operation 10
    Bytes table;
};

void PrintTo(const KeptFreeCase& c, std::ostream* os) { *os << c.name; }

// The 40 derived colours with the one at index moved to the end and the
// entry at index left black.
Bytes DerivedWithEntryFreed(const std::vector<LogicalPaletteEntry>& derived, int index) {
    std::vector<LogicalPaletteEntry> moved = derived;
    // The colour is copied to the end before its entry is cleared, or it would be lost. Freeing
    // index 0 of 40 puts that colour at entry 40, which makes 41 to map. The index must be one of
    // the derived entries.
    moved.push_back(moved[static_cast<size_t>(index)]);
    moved[static_cast<size_t>(index)] = LogicalPaletteEntry{};
    return Triples(moved);
}

// Forty is above the minimum of 16, so the mapped count shows the derived count itself, and it
// leaves room for a moved colour at entry 40.
const std::vector<LogicalPaletteEntry> kDerived = ReducerEntries(40, 3);
const std::vector<LogicalPaletteEntry> kFixed = ReducerEntries(216, 9);

class KeptFreeEntry : public PalettePreparation, public ::testing::WithParamInterface<KeptFreeCase> {};

// A true-colour frame's local table with its transparent index kept free.
TEST_P(KeptFreeEntry, LocalTableLeavesNoColourOnIt) {
    const KeptFreeCase& c = GetParam();
    ReducerScript script;
    script.derived = kDerived;
    script.fixed = kFixed;
    Start(script);
    // No header is prepared in this test, so the table size that a frame takes from the context is
    // set by hand.
    ctx->paletteBytes = 768;
    source.rowBytes = [](int32_t) { return Bytes(32, 0x21); };
    PaletteRequest request = Request(16, 4, 2, c.paletteMode);
    request.keptFree = c.keptFree;
    Bytes table(768, 0xEE);
    ReducerHandle map = 0;
    ASSERT_EQ(PrepareLocalPalette(request, *ctx, table.data(), &map).code, kReadWriteOk);

    const std::vector<ReducerCall> calls = CallsAfter(callsBefore);
    ASSERT_EQ(ReducerOpsOf(calls), c.ops);
    // With two rows, operation 6 is the third call, after two of operation 5. Fixed and supplied
    // palettes do not call it, so there the index would be wrong or past the end.
    if (c.groupsAsked != 0) {
        EXPECT_EQ(calls[2].args[2], c.groupsAsked);
    }
    EXPECT_EQ(calls.back().args[1], c.mappedColours);
    EXPECT_EQ(calls.back().args[2], c.lastMode);
    EXPECT_EQ(table, c.table);
    EXPECT_NE(map, 0u);
    EXPECT_EQ(LiveMaps(), 1);
    ReleaseColourMap(map);
}

// An entry kept free lowers the groups asked for from 256 to 255, so even a full set of derived
// colours plus the moved one fits in 256 entries. Only the optimised table is rearranged; in the
// fixed and supplied cases the table written is the same as without a kept entry.
INSTANTIATE_TEST_SUITE_P(
    Entries, KeptFreeEntry,
    ::testing::Values(
        KeptFreeCase{"OptimisedNone", 0, -1, {5, 5, 6, 7, 10}, 256, 40, 15, Triples(kDerived)},
        KeptFreeCase{"OptimisedOutOfRange", 0, 256, {5, 5, 6, 7, 10}, 256, 40, 15, Triples(kDerived)},
        // One group fewer, and the colour at the entry moves to the end.
        KeptFreeCase{"OptimisedAmongDerived", 0, 0, {5, 5, 6, 7, 10}, 255, 41, 15, DerivedWithEntryFreed(kDerived, 0)},
        KeptFreeCase{"OptimisedLastDerived", 0, 39, {5, 5, 6, 7, 10}, 255, 41, 15,
                     DerivedWithEntryFreed(kDerived, 39)},
        KeptFreeCase{"OptimisedPastDerived", 0, 200, {5, 5, 6, 7, 10}, 255, 40, 15, Triples(kDerived)},
        KeptFreeCase{"FixedNone", 1, -1, {10}, 0, 216, 21, Triples(kFixed)},
        KeptFreeCase{"FixedPastTheCube", 1, 216, {10}, 0, 216, 21, Triples(kFixed)},
        // Mode 21's map is given back and the cube mapped again in mode 15.
        KeptFreeCase{"FixedInTheCube", 1, 30, {10, 12, 10}, 0, 216, 15, Triples(kFixed)},
        KeptFreeCase{"SuppliedInRange", 2, 255, {10}, 0, 256, 15, Triples(DistinctEntries(256), 768)}),
    [](const ::testing::TestParamInfo<KeptFreeCase>& info) { return std::string(info.param.name); });

struct GlobalMapCase {
    const char* name;
    int32_t headerMode;
    int32_t keptFree;
    int64_t mappedColours;  // 0: no map of the frame's own
};

// A frame on the global table maps onto the entries the header's map does,
// its transparent one left out; one that is not among them needs no map.
TEST_F(PalettePreparation, GlobalTableFrameMapsOntoTheHeadersEntries) {
    // An entry counts as mapped when it lies below the header's mapped count. Forty derived
    // colours cover 0 to 39, so 4 needs a map and 40 does not. Five derived colours are raised to
    // 16, so entry 15 needs one although it was never derived.
    const GlobalMapCase cases[] = {
        {"OptimisedAmong", 0, 4, 40},   {"OptimisedPast", 0, 40, 0},     {"OptimisedNone", 0, -1, 0},
        {"FewDerivedRaised", 0, 15, 16}, {"FixedAmong", 1, 215, 216},    {"FixedPast", 1, 216, 0},
        {"SuppliedAmong", 2, 255, 256},  {"SuppliedNone", 2, 256, 0},
    };
    for (const GlobalMapCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReducerScript script;
        // The case with entry 15 is the one that needs fewer than 16 derived colours; the others
        // share the forty.
        script.derived = c.keptFree == 15 ? ReducerEntries(5, 3) : kDerived;
        script.fixed = kFixed;
        Start(script);
        source.rowBytes = [](int32_t) { return Bytes(32, 0x21); };
        int32_t bitsPerPixel = 0;
        ASSERT_EQ(PrepareGlobalPalette(Request(16, 4, 2, c.headerMode), *ctx, &bitsPerPixel).code, kReadWriteOk);
        const size_t afterHeader = ReducerCalls().size();
        PaletteRequest request = Request(16, 3, 2, c.headerMode);
        request.keptFree = c.keptFree;
        ReducerHandle map = 0;
        ASSERT_EQ(MapGlobalTableForFrame(request, *ctx, &map).code, kReadWriteOk);
        const std::vector<ReducerCall> calls = CallsAfter(afterHeader);
        // No map and a handle still at 0 mean that the frame needs nothing beyond the map the
        // header already made.
        if (c.mappedColours == 0) {
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(map, 0u);
            continue;
        }
        ASSERT_EQ(ReducerOpsOf(calls), (std::vector<int32_t>{10}));
        // The frame's map uses mode 15 and the context's workspace word even where the header's
        // fixed palette was mapped in mode 21 without it. The last column, 2, comes from the
        // frame's width of 3.
        EXPECT_EQ(calls[0].args, (std::vector<int64_t>{1, c.mappedColours, 15, static_cast<int32_t>(ContextWord()),
                                                       calls[0].args[4], 0, 0, 0, 2, 0}));
        EXPECT_NE(map, 0u);
        // The header's map stays alive beside the frame's, and only the frame's is the caller's to
        // release.
        EXPECT_EQ(LiveMaps(), 2);
        ReleaseColourMap(map);
    }
}

}  // namespace
}  // namespace quorlan::testing
