#include "gifwrite/PalettePreparation.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "gifformat/GifLayout.h"
#include "gifformat/HostRowLayout.h"
#include "gifwrite/WriteLimits.h"
#include "host/ReducerCalls.h"

namespace quorlan {
namespace {

enum : int32_t { kWorkPaletteBytes = 1024, kMinimumDerivedColours = 16 };

int32_t TableBytesOfHeader(int32_t imageType) {
    if (imageType == kImageTwoColours) return 6;
    if (imageType == kImageSixteenColours) return 48;
    return gif::kMaxColourTableBytes;
}

int32_t BitsPerPixelOfHeader(int32_t imageType) {
    if (imageType == kImageTwoColours) return 1;
    if (imageType == kImageSixteenColours) return 4;
    return 8;
}

// The reducer takes the workspace's first word as it stands at the call.
int32_t WorkspaceWord(const void* workspace) {
    int32_t word;
    std::memcpy(&word, workspace, sizeof word);
    return word;
}

// A true-colour picture's colour map and the number of entries it maps onto.
struct ReducedMap {
    ReducerHandle handle;
    int32_t colours;
};

bool KeepsEntryFree(const PaletteRequest& request) { return request.keptFree >= 0 && request.keptFree <= 255; }

// Fails when there is no workspace to take the word of, or the reducer made
// no map.
Result MapOntoPalette(const PaletteRequest& request, int32_t colourCount, LogicalPalette& palette,
                      ReducedMap* map) {
    if (request.workspace == nullptr) return Failed(kReadWriteReducerFailed);
    map->handle = MakeColourMap(colourCount, WorkspaceWord(request.workspace), &palette, request.width);
    map->colours = colourCount;
    return map->handle != 0 ? Done() : Failed(kReadWriteReducerFailed);
}

// The derived colour at the kept-free index moves to the end of the derived
// ones (one group fewer was asked for, so there is room) and the entry is
// reserved. The number of entries the colours take now.
int32_t FreeDerivedEntry(LogicalPalette& palette, int32_t index) {
    int32_t count = palette.count;
    if (index < count && count < 256) {
        palette.entries[count++] = palette.entries[index];
        palette.entries[index] = LogicalPaletteEntry{};
    }
    palette.entries[index].flags = kReducerReservedEntry;
    return count;
}

// Feeds every row, top to bottom, to the statistics and derives the palette
// from them, at most 255 colours when an entry is kept free. Fails when the
// row buffer cannot be taken or the reducer fails; no groups for a picture
// with pixels is a failure too.
Result DeriveOptimisedPalette(const PaletteRequest& request, LogicalPalette& palette, ReducedMap* map) {
    if (request.workspace == nullptr) return Failed(kReadWriteReducerFailed);
    uint8_t groups[kReducerMaxGroups * kReducerGroupRecordBytes] = {};
    {
        std::unique_ptr<uint8_t[]> row(
            new (std::nothrow) uint8_t[static_cast<size_t>(HostRowBytes(3 * static_cast<int64_t>(request.width)))]());
        if (!row) return Failed(kReadWriteOutOfMemory);
        for (int32_t hostRow = request.height - 1; hostRow >= 0; --hostRow) {
            request.image->GetRow(0, 0, hostRow, row.get());
            if (!AddRowToStatistics(row.get(), request.width, request.workspace))
                return Failed(kReadWriteReducerFailed);
        }
        const int32_t maxGroups = KeepsEntryFree(request) ? kReducerMaxGroups - 1 : kReducerMaxGroups;
        const int32_t groupCount = CutIntoGroups(request.workspace, groups, maxGroups);
        const bool picturedPixels = request.width > 0 && request.height > 0;
        if ((groupCount <= 0 && picturedPixels) || !DerivePalette(request.workspace, &palette, groups, groupCount))
            return Failed(kReadWriteReducerFailed);
    }
    const int32_t derived = KeepsEntryFree(request) ? FreeDerivedEntry(palette, request.keptFree) : palette.count;
    return MapOntoPalette(request, std::max<int32_t>(derived, kMinimumDerivedColours), palette, map);
}

// Mode 21 maps onto every colour of the fixed palette, so with an entry of
// it kept free the palette it filled in is mapped onto again without that one.
Result MapFixedPalette(const PaletteRequest& request, LogicalPalette& palette, ReducedMap* map) {
    *map = ReducedMap{MakeFixedPaletteMap(&palette, request.width), kReducerFixedPaletteColours};
    if (map->handle == 0) return Failed(kReadWriteReducerFailed);
    if (!KeepsEntryFree(request) || request.keptFree >= kReducerFixedPaletteColours) return Done();
    ReleaseColourMap(map->handle);
    map->handle = 0;
    palette.entries[request.keptFree].flags = kReducerReservedEntry;
    return MapOntoPalette(request, kReducerFixedPaletteColours, palette, map);
}

// The host's fourth bytes are not flags for the reducer: only the entry kept
// free is reserved.
Result MapSuppliedPalette(const PaletteRequest& request, LogicalPalette& palette, ReducedMap* map) {
    const uint8_t* supplied = request.suppliedPalette;
    for (int32_t i = 0; i < 256; ++i)
        palette.entries[i] = LogicalPaletteEntry{supplied[4 * i], supplied[4 * i + 1], supplied[4 * i + 2], 0};
    if (KeepsEntryFree(request)) palette.entries[request.keptFree].flags = kReducerReservedEntry;
    palette.version = 0x300;
    palette.count = 256;
    return MapOntoPalette(request, 256, palette, map);
}

// Fills palette with the true-colour picture's 256 colours and makes the map
// onto them. Fails when a buffer cannot be taken or the reducer fails.
Result ReduceTrueColour(const PaletteRequest& request, LogicalPalette& palette, ReducedMap* map) {
    switch (request.paletteMode) {
    case kPaletteOptimised:
        return DeriveOptimisedPalette(request, palette, map);
    case kPaletteFixed:
        return MapFixedPalette(request, palette, map);
    default:  // kPaletteSupplied
        return MapSuppliedPalette(request, palette, map);
    }
}

// Red, green and blue of each 4-byte entry, the fourth byte dropped.
void PackTriples(const uint8_t* entries, int32_t tableBytes, uint8_t* triples) {
    for (int32_t entry = 0; entry < tableBytes / 3; ++entry) {
        triples[3 * entry] = entries[4 * entry];
        triples[3 * entry + 1] = entries[4 * entry + 1];
        triples[3 * entry + 2] = entries[4 * entry + 2];
    }
}

// The preparation both uses share: the host's palette or the reduced one,
// packed into tableBytes bytes of triples. A true-colour picture's new map
// goes to colourMap. Fails when a buffer cannot be taken or the reducer
// fails, before any output.
Result PrepareTable(const PaletteRequest& request, bool trueColour, int32_t tableBytes, uint8_t* triples,
                    ReducedMap* colourMap) {
    // The exports refuse a true-colour picture they cannot reduce.
    if (trueColour && !CanReduce(request.paletteMode, request.suppliedPalette))
        return Failed(kReadWriteInvalidArgument);
    std::unique_ptr<uint8_t[]> workPalette(new (std::nothrow) uint8_t[kWorkPaletteBytes]());
    if (!workPalette) return Failed(kReadWriteOutOfMemory);
    if (trueColour) {
        LogicalPalette reduced{};
        ReducedMap map{0, 0};
        const Result reduction = ReduceTrueColour(request, reduced, &map);
        if (!reduction.ok()) return reduction;
        *colourMap = map;
        std::memcpy(workPalette.get(), reduced.entries, sizeof reduced.entries);
    } else {
        request.image->GetPalette(0, 0, workPalette.get());
    }
    PackTriples(workPalette.get(), tableBytes, triples);
    return Done();
}

}  // namespace

Result PrepareGlobalPalette(const PaletteRequest& request, ReadWriteContext& ctx, int32_t* bitsPerPixel) {
    const bool trueColour = !HasHostPalette(request.imageType);
    const int32_t tableBytes = TableBytesOfHeader(request.imageType);
    ReducedMap newMap{0, 0};
    const Result table = PrepareTable(request, trueColour, tableBytes, ctx.palette, &newMap);
    if (!table.ok()) return table;
    ctx.paletteBytes = tableBytes;
    if (trueColour) {
        if (ctx.colourMap != 0) ReleaseColourMap(ctx.colourMap);
        ctx.colourMap = newMap.handle;
        ctx.colourMapColours = newMap.colours;
    }
    *bitsPerPixel = BitsPerPixelOfHeader(request.imageType);
    return Done();
}

Result PrepareLocalPalette(const PaletteRequest& request, const ReadWriteContext& ctx, uint8_t* localTable,
                           ReducerHandle* frameColourMap) {
    const bool trueColour = request.imageType == kImageTrueColour;
    ReducedMap map{0, 0};
    const Result table = PrepareTable(request, trueColour, ctx.paletteBytes, localTable, &map);
    if (!table.ok()) return table;
    if (trueColour) *frameColourMap = map.handle;
    return Done();
}

Result MapGlobalTableForFrame(const PaletteRequest& request, const ReadWriteContext& ctx,
                              ReducerHandle* frameColourMap) {
    if (!KeepsEntryFree(request) || request.keptFree >= ctx.colourMapColours) return Done();
    LogicalPalette table{};
    table.version = 0x300;
    table.count = 256;
    for (int32_t i = 0; i < ctx.paletteBytes / 3; ++i)
        table.entries[i] = LogicalPaletteEntry{ctx.palette[3 * i], ctx.palette[3 * i + 1], ctx.palette[3 * i + 2], 0};
    table.entries[request.keptFree].flags = kReducerReservedEntry;
    ReducedMap map{0, 0};
    const Result mapped = MapOntoPalette(request, ctx.colourMapColours, table, &map);
    if (!mapped.ok()) return mapped;
    *frameColourMap = map.handle;
    return Done();
}

}  // namespace quorlan
