#include "gifwrite/LzwPairSteps.h"

namespace quorlan {

void EmptyPairSteps(LzwPairSteps& steps) {
    for (uint32_t index = 0; index < 4; ++index) {
        FillSteps<16>(steps.quadSteps + (index << 4), index);
        steps.lineages[index] = EncoderLineage{0, 0, 0, 0, 0};
    }
}

// Gathered in a byte, so that it vectorises without widening.
bool TwoColoured(const uint8_t* indices, int32_t count) {
    uint8_t all = 0;
    for (int32_t i = 0; i < count; ++i) all |= indices[i];
    return all < 2;
}

}  // namespace quorlan
