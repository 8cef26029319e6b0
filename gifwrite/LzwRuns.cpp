/*
 * Resets run links at a clear, empties later codes' links on demand, and measures how repetitive a
 * row is.
 */
#include "gifwrite/LzwRuns.h"

#include <algorithm>

namespace quorlan {

void ForgetRuns(LzwRuns& runs, int32_t clearCode) {
    const size_t indices = static_cast<size_t>(clearCode);
    std::memset(runs.once, 0, sizeof(uint32_t) * indices);
    std::memset(runs.eightTimes, 0, sizeof(uint32_t) * indices);
    // Two 0xFF bytes make kEncoderNoRunBack, which ends NoteRun's walk.
    std::memset(runs.back, 0xFF, sizeof(uint16_t) * indices);
    // Entries from clearCode + 2 on may still be stale here.
    runs.knownBelow = clearCode + 2;
}

void CatchUpRuns(LzwRuns& runs, int32_t nextCode) {
    for (int32_t code = runs.knownBelow; code < nextCode; ++code) StartRuns(runs, static_cast<uint32_t>(code));
    runs.knownBelow = nextCode;
}

// Counted in bytes, 255 indices at a time, which vectorises without widening.
bool RepeatsMostly(const uint8_t* indices, int32_t count) {
    int32_t repeats = 0;
    for (int32_t i = 1; i < count;) {
        const int32_t stretchEnd = std::min(count, i + 255);
        // A stretch adds at most 255, so this byte cannot wrap.
        uint8_t stretchRepeats = 0;
        for (; i < stretchEnd; ++i) stretchRepeats += indices[i] == indices[i - 1] ? 1 : 0;
        repeats += stretchRepeats;
    }
    // With 8 indices, 7 repeats pass (28 > 24) but 6 do not.
    return 4 * repeats > 3 * count;
}

}  // namespace quorlan
