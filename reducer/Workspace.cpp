/*
 * Gathers a picture's colour statistics row by row and turns them into groups and a palette.
 * AddRow counts runs of equal pixels in the exact table and moves to the histogram once that table
 * is full. CutIntoGroups makes points from whichever is in use and splits them into boxes, and
 * DerivePalette refines the boxes into palette entries. The flag statisticsStale says that the
 * next row starts a new picture, while cutCurrent says that the boxes match the rows added so far.
 */
#include "reducer/Workspace.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "reducer/CentreRefinement.h"

namespace quorlan::reducer {
namespace {

// Every cell count stays below this, so that a cell's sums of low bits (at
// most 3 per pixel) fit in 32 bits.
constexpr uint32_t kHalvingThreshold = 1u << 30;
// Far below the halving threshold, so the subtraction in AddChunk cannot wrap.
constexpr uint32_t kRowChunk = 1u << 20;
constexpr int32_t kRefinementPasses = 16;

uint32_t PackedColour(const uint8_t* pixel) {
    return (static_cast<uint32_t>(pixel[0]) << 16) | (static_cast<uint32_t>(pixel[1]) << 8) | pixel[2];
}

void AddToHistogram(ColourHistogram& histogram, uint32_t rgb, uint32_t pixels) {
    histogram.Add(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF, pixels);
}

// False when the histogram's cells cannot be had.
bool StartHistogram(Workspace& workspace) {
    if (!workspace.histogram.Reserve()) return false;
    const ExactColourTable& exact = workspace.exactColours;
    // Needed even when the cells were held already, as they may carry an earlier picture's counts.
    workspace.histogram.Clear();
    for (uint32_t slot = 0; slot < kExactColourSlots; ++slot) {
        if (exact.Occupied(slot)) AddToHistogram(workspace.histogram, exact.ColourAt(slot), exact.counts[slot]);
    }
    // Set only after all exact colours are moved, so a failed Reserve leaves the table as the
    // source in use.
    workspace.histogramInUse = true;
    return true;
}

bool AddRun(Workspace& workspace, uint32_t rgb, uint32_t pixels) {
    if (!workspace.histogramInUse) {
        if (workspace.exactColours.Add(rgb, pixels)) return true;
        if (!StartHistogram(workspace)) return false;
    }
    // The run that the full table refused has not been counted anywhere yet, so it is added here
    // after the move.
    AddToHistogram(workspace.histogram, rgb, pixels);
    return true;
}

// Needs at least one pixel, since the first one is read before the loop. Colours A A B A make
// three AddRun calls, with counts 2, 1 and 1.
bool AddChunk(Workspace& workspace, const uint8_t* pixels, uint32_t pixelCount) {
    // Tests before adding, as the whole chunk could fall on one colour.
    if (workspace.pixelsSinceHalving > kHalvingThreshold - pixelCount) {
        if (workspace.histogramInUse) workspace.histogram.Halve();
        else workspace.exactColours.Halve();
        // Rounds up as the counts do: if all 5 pixels had one colour, both become 3, whereas
        // rounding down would leave the count above this total.
        workspace.pixelsSinceHalving = (workspace.pixelsSinceHalving + 1) / 2;
    }
    workspace.pixelsSinceHalving += pixelCount;
    uint32_t runColour = PackedColour(pixels);
    uint32_t run = 1;
    for (uint32_t i = 1; i < pixelCount; ++i) {
        const uint32_t rgb = PackedColour(pixels + 3 * i);
        if (rgb == runColour) {
            ++run;
            continue;
        }
        if (!AddRun(workspace, runColour, run)) return false;
        runColour = rgb;
        run = 1;
    }
    return AddRun(workspace, runColour, run);
}

// Frees only the points. The tables keep their memory for the next picture, and AddRow clears them
// when it sees the stale flag.
void StartFreshStatistics(Workspace& workspace) {
    workspace.statisticsStale = true;
    workspace.cutCurrent = false;
    workspace.boxCount = 0;
    workspace.pointCount = 0;
    workspace.points.Release();
}

GroupRecord RecordOf(const ColourBox& box) {
    int32_t volume = 1;
    // Bounds are inclusive, so 10 to 13 is four levels. The full colour space gives 256 * 256 *
    // 256 = 16777216, which fits.
    for (int axis = 0; axis < 3; ++axis) volume *= box.high[axis] - box.low[axis] + 1;
    return {box.low[0], box.high[0], box.low[1], box.high[1], box.low[2], box.high[2], volume};
}

uint8_t RoundedLevel(double value) { return static_cast<uint8_t>(std::clamp(value + 0.5, 0.0, 255.0)); }

}  // namespace

Workspace* MakeWorkspace() {
    Workspace* workspace = new (std::nothrow) Workspace();
    if (workspace == nullptr) return nullptr;
    workspace->formatWord = kWorkspaceFormatWord;
    // Makes the first AddRow reserve and clear the exact table before counting.
    workspace->statisticsStale = true;
    return workspace;
}

void DestroyWorkspace(Workspace* workspace) {
    workspace->formatWord = 0;
    delete workspace;
}

Workspace* WorkspaceAt(void* address) {
    Workspace* workspace = static_cast<Workspace*>(address);
    return workspace != nullptr && workspace->formatWord == kWorkspaceFormatWord ? workspace : nullptr;
}

bool AddRow(Workspace& workspace, const uint8_t* row, uint32_t pixelCount) {
    // An empty row is a success and leaves an existing cut valid.
    if (row == nullptr || pixelCount == 0) return true;
    if (workspace.statisticsStale) {
        if (!workspace.exactColours.Reserve()) return false;
        workspace.exactColours.Clear();
        workspace.histogramInUse = false;
        workspace.pixelsSinceHalving = 0;
        workspace.statisticsStale = false;
    }
    workspace.cutCurrent = false;
    while (pixelCount > 0) {
        const uint32_t chunk = std::min(pixelCount, kRowChunk);
        if (!AddChunk(workspace, row, chunk)) {
            // Part of the row may be counted already, so the whole picture so far is dropped, not
            // just this row.
            StartFreshStatistics(workspace);
            return false;
        }
        row += 3 * static_cast<size_t>(chunk);
        pixelCount -= chunk;
    }
    return true;
}

int32_t CutIntoGroups(Workspace& workspace, void* records, int32_t maxGroups) {
    maxGroups = std::clamp(maxGroups, 0, kMaxBoxes);
    workspace.points.Release();
    workspace.pointCount = 0;
    workspace.boxCount = 0;
    // Set ahead of the early return, so an empty result counts as a finished cut too; a failed
    // allocation below takes it back.
    workspace.cutCurrent = true;
    if (workspace.statisticsStale || maxGroups == 0) return 0;

    // The points are the picture's exact colours while the table holds them
    // all, else the mean colours of the histogram cells. The cut splits every
    // box of two or more colours while there is room, so a picture of at most
    // maxGroups colours gets a group, and later a palette entry, per colour.
    const bool cells = workspace.histogramInUse;
    // Has to match what CollectPoints writes, because the array is allocated at exactly this size.
    const uint32_t available = cells ? workspace.histogram.OccupiedCells() : workspace.exactColours.colourCount;
    if (!workspace.points.Allocate(available)) {
        StartFreshStatistics(workspace);
        return 0;
    }
    workspace.pointCount = cells ? workspace.histogram.CollectPoints(workspace.points.items)
                                 : workspace.exactColours.CollectPoints(workspace.points.items);
    workspace.boxCount = CutIntoBoxes(workspace.points.items, workspace.pointCount, maxGroups, workspace.boxes);
    if (records != nullptr) {
        uint8_t* out = static_cast<uint8_t*>(records);
        for (int32_t i = 0; i < workspace.boxCount; ++i) {
            const GroupRecord record = RecordOf(workspace.boxes[i]);
            // Copied bytewise, so the caller's buffer needs no particular alignment.
            std::memcpy(out + sizeof(GroupRecord) * i, &record, sizeof record);
        }
    }
    return workspace.boxCount;
}

bool DerivePalette(Workspace& workspace, LogicalPalette& palette, int32_t groupCount) {
    groupCount = std::clamp(groupCount, 0, kMaxBoxes);
    // Zeroed first, so that a failure leaves the caller a palette with a count of 0.
    std::memset(&palette, 0, sizeof palette);
    palette.version = 0x300;
    // Read before the cut, because a cut without memory marks the statistics stale and would then
    // look like a workspace that got no rows.
    const bool rowsGiven = !workspace.statisticsStale && groupCount > 0;
    // After a cut into 40 boxes, a groupCount of 40 reuses them and 16 cuts again from the same
    // statistics.
    if (!workspace.cutCurrent || groupCount != workspace.boxCount) CutIntoGroups(workspace, nullptr, groupCount);
    const int32_t count = workspace.boxCount;
    if (rowsGiven && count == 0) return false;  // the cut had no memory
    Centre centres[kMaxBoxes];
    if (!FindCentres(workspace.points.items, workspace.pointCount, workspace.boxes, count, kRefinementPasses,
                     centres)) {
        StartFreshStatistics(workspace);
        return false;
    }
    palette.count = static_cast<uint16_t>(count);
    for (int32_t i = 0; i < count; ++i) {
        palette.entries[i] = {RoundedLevel(centres[i].channel[0]), RoundedLevel(centres[i].channel[1]),
                              RoundedLevel(centres[i].channel[2]), 0};
    }
    // A palette ends the picture: the next row starts new statistics, and another call without
    // rows finds no colours.
    StartFreshStatistics(workspace);
    return true;
}

}  // namespace quorlan::reducer
