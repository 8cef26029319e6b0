/*
 * Returns the direct dictionary to single indices alone, each its own code.
 */
#include "gifwrite/LzwDirectDictionary.h"

namespace quorlan {

void EmptyDirectDictionary(LzwDirectDictionary& dictionary, int32_t minCodeSize) {
    const int32_t clearCode = 1 << minCodeSize;
    // For minCodeSize 4, 16 << 4 = 256 entries.
    std::memset(dictionary.children, 0, sizeof(uint16_t) * (static_cast<size_t>(clearCode) << minCodeSize));
    for (int32_t index = 0; index < clearCode; ++index) {
        dictionary.pureRuns[index][1] = static_cast<uint16_t>(index);
        // Longer runs stay in pureRuns but are no longer reached.
        dictionary.runLengths[index] = 1;
        dictionary.longestRuns[index] = static_cast<uint16_t>(index);
    }
}

}  // namespace quorlan
