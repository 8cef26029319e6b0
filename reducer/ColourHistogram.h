// Pixel counts per cell of 4 x 4 x 4 colour levels, with the sums of the
// pixels' low level bits so that each cell knows its mean colour.
#ifndef QUORLAN_REDUCER_COLOURHISTOGRAM_H
#define QUORLAN_REDUCER_COLOURHISTOGRAM_H

#include <cstdint>

#include "reducer/ColourPoint.h"
#include "reducer/OwnedArray.h"

namespace quorlan::reducer {

constexpr uint32_t kHistogramCells = 64 * 64 * 64;

struct HistogramCell {
    uint32_t count;
    uint32_t lowSum[3];  // sums of the two low bits of red, green and blue
};

struct ColourHistogram {
    OwnedArray<HistogramCell> cells;

    // Takes the cells unless they are held already; false without memory.
    bool Reserve() { return cells.items != nullptr || cells.Allocate(kHistogramCells); }
    void Clear();
    void Add(uint32_t red, uint32_t green, uint32_t blue, uint32_t pixels) {
        HistogramCell& cell = cells[((red >> 2) << 12) | ((green >> 2) << 6) | (blue >> 2)];
        cell.count += pixels;
        cell.lowSum[0] += (red & 3) * pixels;
        cell.lowSum[1] += (green & 3) * pixels;
        cell.lowSum[2] += (blue & 3) * pixels;
    }
    // Halves every count, keeping occupied cells occupied and their means.
    void Halve();
    uint32_t OccupiedCells() const;
    // Writes one point per occupied cell at its mean colour; returns how many.
    uint32_t CollectPoints(ColourPoint* points) const;
};

}  // namespace quorlan::reducer

#endif
