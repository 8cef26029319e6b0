// The colour reducer's numbered operations under names that say what each
// call does. Each forwards to exactly one operation (DestroyWorkspace to the
// two the reducer always takes together), so the reducer sees the calls as
// written.
#ifndef QUORLAN_HOST_REDUCERCALLS_H
#define QUORLAN_HOST_REDUCERCALLS_H

#include <stdint.h>

#include "host/ColourReducer.h"

namespace quorlan {

// Operation 1: a new, empty statistics workspace; 0 without memory.
inline ReducerHandle MakeWorkspace() { return ColourReducerOp1(); }

// Operation 2: the workspace's address, whose first word operation 10 takes.
inline void* WorkspaceAddress(ReducerHandle workspace) { return ColourReducerOp2(workspace); }

// Operations 4 then 3: gives up the address, then the workspace.
inline void DestroyWorkspace(ReducerHandle workspace) {
    ColourReducerOp4(workspace);
    ColourReducerOp3(workspace);
}

// Operation 5: adds one true-colour row to the statistics.
inline bool AddRowToStatistics(const uint8_t* row, int32_t pixelCount, void* workspace) {
    return ColourReducerOp5(row, pixelCount, workspace) != 0;
}

// Operation 6: cuts the statistics into at most maxGroups groups; their number.
inline int32_t CutIntoGroups(void* workspace, void* groups, int32_t maxGroups) {
    return ColourReducerOp6(workspace, groups, maxGroups);
}

// Operation 7: the palette of the groups.
inline bool DerivePalette(void* workspace, LogicalPalette* palette, void* groups, int32_t groupCount) {
    return ColourReducerOp7(workspace, palette, groups, groupCount) != 0;
}

// Operation 10 in mode 15: a map onto the palette's first colourCount entries
// for rows of width pixels; workspaceWord is a workspace's first word.
inline ReducerHandle MakeColourMap(int32_t colourCount, int32_t workspaceWord, LogicalPalette* palette,
                                   int32_t width) {
    return ColourReducerOp10(1, colourCount, kReducerMapOntoPalette, workspaceWord, palette, 0, 0, 0, width - 1, 0);
}

// Operation 10 in mode 21: fills palette with the fixed palette and maps
// rows of width pixels onto it.
inline ReducerHandle MakeFixedPaletteMap(LogicalPalette* palette, int32_t width) {
    return ColourReducerOp10(1, kReducerFixedPaletteColours, kReducerMapOntoFixedPalette, 0, palette, 0, 0, 0,
                             width - 1, 0);
}

// Operation 11: one index byte per pixel of a true-colour row.
inline bool MapRow(const uint8_t* trueColourRow, uint8_t* indexRow, ReducerHandle map) {
    return ColourReducerOp11(trueColourRow, indexRow, map) != 0;
}

// Operation 12.
inline void ReleaseColourMap(ReducerHandle map) { ColourReducerOp12(map); }

}  // namespace quorlan

#endif
