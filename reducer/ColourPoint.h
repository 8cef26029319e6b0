// One weighted colour of the statistics: an exact picture colour, or the mean
// colour of a histogram cell, with the weight of the pixels it stands for.
#ifndef QUORLAN_REDUCER_COLOURPOINT_H
#define QUORLAN_REDUCER_COLOURPOINT_H

#include <algorithm>
#include <cstdint>

namespace quorlan::reducer {

struct ColourPoint {
    float channel[3];  // red, green, blue, 0 to 255
    float weight;      // pixels, discounted by SaturationDiscount
};

// The eye tolerates larger errors in strongly saturated colours, so their
// pixels count for less when palette colours are shared out: a grey pixel
// counts 1, a fully saturated one 1/3.
inline float SaturationDiscount(const float channel[3]) {
    const float spread = std::max({channel[0], channel[1], channel[2]}) - std::min({channel[0], channel[1], channel[2]});
    return 1.0f / (1.0f + spread / 128.0f);
}

// The channel value rounded down to a whole level, 0 to 255.
inline uint32_t Level(const ColourPoint& point, int axis) { return static_cast<uint32_t>(point.channel[axis]); }

}  // namespace quorlan::reducer

#endif
