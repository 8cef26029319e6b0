// What a --quality from 1 to 100 asks of the palette, lossy coding and the
// still-pixel threshold together: 100 keeps every colour exactly as the
// palette allows; lower levels trade fidelity for size, each knob at the
// point where it costs the least likeness for the bytes it saves.
#ifndef QUORLAN_CLI_ANIMATE_QUALITYLEVEL_H
#define QUORLAN_CLI_ANIMATE_QUALITYLEVEL_H

#include <cstdint>

namespace quorlan::cli {

struct QualityLevel {
    int32_t colours = 256;       // entries of an optimised palette
    int32_t lossiness = 0;       // lossy LZW, 0 to 200
    int32_t stillThreshold = 0;  // RGB distance from the last frame that counts as unchanged
};

// quality from 1 to 100.
QualityLevel QualityLevelOf(int32_t quality);

}  // namespace quorlan::cli

#endif
