/*
 * Turns pixel counts per colour cell into weighted mean colours. Clear has to run before the first
 * use of newly reserved cells, which hold no defined values. OccupiedCells gives the number of
 * points that CollectPoints writes, so the caller sizes its array from it.
 */
#include "reducer/ColourHistogram.h"

#include <cstring>

namespace quorlan::reducer {

void ColourHistogram::Clear() { std::memset(cells.items, 0, sizeof(HistogramCell) * kHistogramCells); }

void ColourHistogram::Halve() {
    for (uint32_t i = 0; i < kHistogramCells; ++i) {
        HistogramCell& cell = cells[i];
        if (cell.count == 0) continue;
        // Rounded up, so a count of 1 stays 1. With count 5 and low sum 7, the count becomes 3 and
        // the sum 7 * 3 / 5 = 4.
        uint32_t halved = (cell.count + 1) / 2;
        for (uint32_t& sum : cell.lowSum) {
            sum = static_cast<uint32_t>(static_cast<uint64_t>(sum) * halved / cell.count);
        }
        cell.count = halved;
    }
}

uint32_t ColourHistogram::OccupiedCells() const {
    uint32_t occupied = 0;
    for (uint32_t i = 0; i < kHistogramCells; ++i) occupied += cells[i].count != 0 ? 1 : 0;
    return occupied;
}

uint32_t ColourHistogram::CollectPoints(ColourPoint* points) const {
    uint32_t collected = 0;
    for (uint32_t i = 0; i < kHistogramCells; ++i) {
        const HistogramCell& cell = cells[i];
        if (cell.count == 0) continue;
        // Undoes the cell index of Add.
        const uint32_t base[3] = {(i >> 12) << 2, ((i >> 6) & 63) << 2, (i & 63) << 2};
        ColourPoint& point = points[collected++];
        for (int axis = 0; axis < 3; ++axis) {
            point.channel[axis] =
                static_cast<float>(base[axis] + static_cast<double>(cell.lowSum[axis]) / cell.count);
        }
        SetPixels(point, cell.count);
    }
    return collected;
}

}  // namespace quorlan::reducer
