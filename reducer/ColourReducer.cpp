// The reducer's operations by number, over workspaces and colour maps. Each
// one given a null or foreign handle, or its objects without memory, answers
// its failure value: 0 or null.
#include "host/ColourReducer.h"

#include "reducer/ColourMap.h"
#include "reducer/FixedPalette.h"
#include "reducer/Workspace.h"

using quorlan::reducer::ColourMap;
using quorlan::reducer::Workspace;

namespace {

// Operations 1 to 4 name a workspace by handle, 5 to 7 by pointer; both forms are the same address
// and pass the same format word check.
Workspace* WorkspaceOf(ReducerHandle handle) {
    return quorlan::reducer::WorkspaceAt(reinterpret_cast<void*>(handle));
}

}  // namespace

extern "C" {

ReducerHandle ColourReducerOp1(void) { return reinterpret_cast<ReducerHandle>(quorlan::reducer::MakeWorkspace()); }

// Gives the pointer form that operations 5 to 7 take, or null when the check fails.
void* ColourReducerOp2(ReducerHandle workspace) { return WorkspaceOf(workspace); }

int32_t ColourReducerOp3(ReducerHandle workspace) {
    Workspace* target = WorkspaceOf(workspace);
    if (target == nullptr) return 0;
    quorlan::reducer::DestroyWorkspace(target);
    return 1;
}

int32_t ColourReducerOp4(ReducerHandle workspace) { return WorkspaceOf(workspace) != nullptr ? 1 : 0; }

// A pixelCount of 0 succeeds and adds nothing. The row holds three bytes per pixel, red first.
int32_t ColourReducerOp5(const uint8_t* row, int32_t pixelCount, void* workspace) {
    Workspace* target = quorlan::reducer::WorkspaceAt(workspace);
    if (target == nullptr || row == nullptr || pixelCount < 0) return 0;
    return quorlan::reducer::AddRow(*target, row, static_cast<uint32_t>(pixelCount)) ? 1 : 0;
}

// Returns the number of groups written, which can be below maxGroups. The buffer needs 28 bytes
// for each group that may be written.
int32_t ColourReducerOp6(void* workspace, void* groups, int32_t maxGroups) {
    Workspace* source = quorlan::reducer::WorkspaceAt(workspace);
    if (source == nullptr || groups == nullptr) return 0;
    return quorlan::reducer::CutIntoGroups(*source, groups, maxGroups);
}

// The unnamed argument is not read: the palette comes from the boxes kept in the workspace, which
// are cut again if groupCount differs from their number.
int32_t ColourReducerOp7(void* workspace, LogicalPalette* palette, void*, int32_t groupCount) {
    Workspace* source = quorlan::reducer::WorkspaceAt(workspace);
    if (source == nullptr || palette == nullptr) return 0;
    return quorlan::reducer::DerivePalette(*source, *palette, groupCount) ? 1 : 0;
}

ReducerHandle ColourReducerOp10(int32_t, int32_t colourCount, int32_t mode, int32_t, LogicalPalette* palette,
                                int32_t, int32_t, int32_t, int32_t lastColumn, int32_t) {
    if (palette == nullptr || lastColumn < -1) return 0;
    if (mode == kReducerMapOntoFixedPalette) {
        // This mode overwrites the caller's palette and ignores the colourCount passed in, so the
        // indices written later refer to the palette the caller now holds.
        quorlan::reducer::FillFixedPalette(*palette);
        colourCount = kReducerFixedPaletteColours;
    } else if (mode != kReducerMapOntoPalette) {
        return 0;
    }
    // Only the upper end is capped here, 300 becoming 256; MakeColourMap refuses counts below 1.
    colourCount = colourCount > 256 ? 256 : colourCount;
    // lastColumn is inclusive: 639 gives rows of 640 pixels, and -1 gives a width of 0, for which
    // operation 11 writes nothing.
    const uint32_t width = static_cast<uint32_t>(lastColumn + 1);
    return reinterpret_cast<ReducerHandle>(quorlan::reducer::MakeColourMap(palette->entries, colourCount, width));
}

// The width fixed by operation 10 sets the sizes: three bytes per pixel are read and one index per
// pixel is written.
int32_t ColourReducerOp11(const uint8_t* trueColourRow, uint8_t* indexRow, ReducerHandle map) {
    ColourMap* colourMap = quorlan::reducer::ColourMapAt(map);
    if (colourMap == nullptr || trueColourRow == nullptr || indexRow == nullptr) return 0;
    quorlan::reducer::MapRow(*colourMap, trueColourRow, indexRow);
    return 1;
}

int32_t ColourReducerOp12(ReducerHandle map) {
    ColourMap* target = quorlan::reducer::ColourMapAt(map);
    if (target == nullptr) return 0;
    quorlan::reducer::DestroyColourMap(target);
    return 1;
}

}  // extern "C"
