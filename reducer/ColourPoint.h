// One weighted colour of the statistics: an exact picture colour, or the mean
// colour of a histogram cell, with the weight of the pixels it stands for.
#ifndef QUORLAN_REDUCER_COLOURPOINT_H
#define QUORLAN_REDUCER_COLOURPOINT_H

#include <algorithm>
#include <cstdint>

namespace quorlan::reducer {

struct ColourPoint {
    float channel[3];  // red, green, blue, 0 to 255
    float pixels;
    float importance;  // pixels, discounted by SaturationDiscount: the weight in the box cut
};

// The eye tolerates larger errors in strongly saturated colours, so their
// pixels count for less when the box cut shares out the palette colours: a
// grey pixel counts 1, a fully saturated one 96 / (96 + 255).
inline float SaturationDiscount(const float channel[3]) {
    const float spread = std::max({channel[0], channel[1], channel[2]}) - std::min({channel[0], channel[1], channel[2]});
    return 1.0f / (1.0f + spread / 96.0f);
}

inline void SetPixels(ColourPoint& point, uint32_t pixels) {
    point.pixels = static_cast<float>(pixels);
    point.importance = point.pixels * SaturationDiscount(point.channel);
}

// The channel value rounded down to a whole level, 0 to 255.
inline uint32_t Level(const ColourPoint& point, int axis) { return static_cast<uint32_t>(point.channel[axis]); }

}  // namespace quorlan::reducer

#endif
