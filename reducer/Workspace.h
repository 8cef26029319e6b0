// A statistics workspace: the colour statistics of the rows added since the
// last palette, and the groups that the last cut made of them.
#ifndef QUORLAN_REDUCER_WORKSPACE_H
#define QUORLAN_REDUCER_WORKSPACE_H

#include <cstdint>
#include <type_traits>

#include "host/ColourReducer.h"
#include "reducer/BoxCut.h"
#include "reducer/ColourHistogram.h"
#include "reducer/ColourPoint.h"
#include "reducer/ExactColourTable.h"
#include "reducer/GroupRecord.h"
#include "reducer/OwnedArray.h"

namespace quorlan::reducer {

// The workspace's first word, "QRW" and format 1 in memory order: it tells a
// workspace of this reducer from other memory.
constexpr uint32_t kWorkspaceFormatWord = 0x01575251;

struct Workspace {
    uint32_t formatWord;  // first, so that the workspace address points at it
    bool statisticsStale;  // the tables still hold the statistics of the last palette
    uint32_t pixelsSinceHalving;
    // The exact colours, until one more comes than they can hold; from then
    // on the histogram, which starts from them. Each takes its tables when
    // first needed, so a workspace that never sees a row costs only itself.
    ExactColourTable exactColours;
    bool histogramInUse;
    ColourHistogram histogram;
    // The last cut: the points, reordered into boxes[0 .. boxCount).
    bool cutCurrent;  // no row has come since the cut
    OwnedArray<ColourPoint> points;
    uint32_t pointCount;
    int32_t boxCount;
    ColourBox boxes[kMaxBoxes];
};
static_assert(std::is_standard_layout<Workspace>::value, "the workspace address is its first word's address");

// A new workspace with empty statistics, or nullptr without memory.
Workspace* MakeWorkspace();
// Takes the format word away, so that the handle is refused from then on, and
// releases the workspace.
void DestroyWorkspace(Workspace* workspace);
// The workspace at an address that operation 2 gave, or nullptr.
Workspace* WorkspaceAt(void* address);

// Adds a row to the statistics. False when the tables for them cannot be had:
// the statistics gathered so far are then dropped, so no palette comes from
// part of a picture.
bool AddRow(Workspace& workspace, const uint8_t* row, uint32_t pixelCount);
// Cuts the statistics into at most maxGroups groups and writes their records
// (when records is not null, at any alignment); returns the number of groups,
// 0 without rows or without memory for the cut (which drops the statistics).
int32_t CutIntoGroups(Workspace& workspace, void* records, int32_t maxGroups);
// Derives the palette of groupCount groups into the record (cutting again when
// rows came since the last cut or it made another number of groups), zeroes
// the entries it does not use and starts fresh statistics. False, with an
// empty record, when memory for the cut or the refinement runs out; without
// rows the record is empty too, and that is no failure.
bool DerivePalette(Workspace& workspace, LogicalPalette& palette, int32_t groupCount);

}  // namespace quorlan::reducer

#endif
