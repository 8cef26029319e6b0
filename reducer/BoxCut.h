// A greedy variance-minimising cut of weighted colours into boxes: each step
// splits the box whose best plane cut (on red, green or blue) lowers the
// summed squared error the most.
#ifndef QUORLAN_REDUCER_BOXCUT_H
#define QUORLAN_REDUCER_BOXCUT_H

#include <cstdint>

#include "reducer/ColourPoint.h"

namespace quorlan::reducer {

constexpr int32_t kMaxBoxes = 256;

struct ColourBox {
    uint32_t begin;  // the box's points are points[begin, end)
    uint32_t end;
    uint8_t low[3];  // inclusive level bounds per channel
    uint8_t high[3];
};

// Reorders the points so that each box holds a contiguous range and fills
// boxes; returns the number of boxes, at most maxBoxes (clamped to 256), and
// 0 when there are no points.
int32_t CutIntoBoxes(ColourPoint* points, uint32_t pointCount, int32_t maxBoxes, ColourBox* boxes);

}  // namespace quorlan::reducer

#endif
