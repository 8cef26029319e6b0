// One weighted colour of the statistics: an exact picture colour, or the mean
// colour of a histogram cell, with the number of pixels it stands for.
#ifndef QUORLAN_REDUCER_COLOURPOINT_H
#define QUORLAN_REDUCER_COLOURPOINT_H

#include <cstdint>

namespace quorlan::reducer {

struct ColourPoint {
    float channel[3];  // red, green, blue, 0 to 255
    uint32_t weight;   // pixels
};

// The channel value rounded down to a whole level, 0 to 255.
inline uint32_t Level(const ColourPoint& point, int axis) { return static_cast<uint32_t>(point.channel[axis]); }

}  // namespace quorlan::reducer

#endif
