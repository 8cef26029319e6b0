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

// 0 when there is no workspace to take the word of, or the reducer made no map.
ReducerHandle MapOntoPalette(const PaletteRequest& request, int32_t colourCount, LogicalPalette& palette) {
    if (request.workspace == nullptr) return 0;
    return MakeColourMap(colourCount, WorkspaceWord(request.workspace), &palette, request.width);
}

// Feeds every row, top to bottom, to the statistics and derives the palette
// from them. 0 when the row buffer cannot be taken or the reducer fails; no
// groups for a picture with pixels is a failure too.
int32_t DeriveOptimisedPalette(const PaletteRequest& request, LogicalPalette& palette, ReducerHandle* colourMap) {
    if (request.workspace == nullptr) return 0;
    uint8_t groups[kReducerMaxGroups * kReducerGroupRecordBytes] = {};
    {
        std::unique_ptr<uint8_t[]> row(
            new (std::nothrow) uint8_t[static_cast<size_t>(HostRowBytes(3 * static_cast<int64_t>(request.width)))]());
        if (!row) return 0;
        for (int32_t hostRow = request.height - 1; hostRow >= 0; --hostRow) {
            request.image->GetRow(0, 0, hostRow, row.get());
            if (!AddRowToStatistics(row.get(), request.width, request.workspace)) return 0;
        }
        const int32_t groupCount = CutIntoGroups(request.workspace, groups, kReducerMaxGroups);
        const bool picturedPixels = request.width > 0 && request.height > 0;
        if (groupCount <= 0 && picturedPixels) return 0;
        if (!DerivePalette(request.workspace, &palette, groups, groupCount)) return 0;
    }
    const int32_t colourCount = std::max<int32_t>(palette.count, kMinimumDerivedColours);
    *colourMap = MapOntoPalette(request, colourCount, palette);
    return *colourMap != 0 ? 1 : 0;
}

// Fills palette with the true-colour picture's 256 colours and makes the map
// onto them. 0 when a buffer cannot be taken or the reducer fails.
int32_t ReduceTrueColour(const PaletteRequest& request, LogicalPalette& palette, ReducerHandle* colourMap) {
    switch (request.paletteMode) {
    case kPaletteOptimised:
        return DeriveOptimisedPalette(request, palette, colourMap);
    case kPaletteFixed:
        *colourMap = MakeFixedPaletteMap(&palette, request.width);
        return *colourMap != 0 ? 1 : 0;
    default:  // kPaletteSupplied
        std::memcpy(palette.entries, request.suppliedPalette, sizeof palette.entries);
        palette.version = 0x300;
        palette.count = 256;
        *colourMap = MapOntoPalette(request, 256, palette);
        return *colourMap != 0 ? 1 : 0;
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
// goes to colourMap. 0 when a buffer cannot be taken or the reducer fails,
// before any output.
int32_t PrepareTable(const PaletteRequest& request, bool trueColour, int32_t tableBytes, uint8_t* triples,
                     ReducerHandle* colourMap) {
    // The exports refuse a true-colour picture they cannot reduce.
    if (trueColour && !CanReduce(request.paletteMode, request.suppliedPalette)) return 0;
    std::unique_ptr<uint8_t[]> workPalette(new (std::nothrow) uint8_t[kWorkPaletteBytes]());
    if (!workPalette) return 0;
    if (trueColour) {
        LogicalPalette reduced{};
        ReducerHandle map = 0;
        if (!ReduceTrueColour(request, reduced, &map)) return 0;
        *colourMap = map;
        std::memcpy(workPalette.get(), reduced.entries, sizeof reduced.entries);
    } else {
        request.image->GetPalette(0, 0, workPalette.get());
    }
    PackTriples(workPalette.get(), tableBytes, triples);
    return 1;
}

}  // namespace

int32_t PrepareGlobalPalette(const PaletteRequest& request, ReadWriteContext& ctx, int32_t* bitsPerPixel) {
    const bool trueColour = !HasHostPalette(request.imageType);
    const int32_t tableBytes = TableBytesOfHeader(request.imageType);
    ReducerHandle newMap = 0;
    if (!PrepareTable(request, trueColour, tableBytes, ctx.palette, &newMap)) return 0;
    ctx.paletteBytes = tableBytes;
    if (trueColour) {
        if (ctx.colourMap != 0) ReleaseColourMap(ctx.colourMap);
        ctx.colourMap = newMap;
    }
    *bitsPerPixel = BitsPerPixelOfHeader(request.imageType);
    return 1;
}

int32_t PrepareLocalPalette(const PaletteRequest& request, const ReadWriteContext& ctx, uint8_t* localTable,
                            ReducerHandle* frameColourMap) {
    return PrepareTable(request, request.imageType == kImageTrueColour, ctx.paletteBytes, localTable,
                        frameColourMap);
}

}  // namespace quorlan
