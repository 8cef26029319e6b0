// The dictionary of 2- and 4-bit codes: one entry for each code and index
// holds the code of the string that goes on from it, so one load per index
// finds a string's code. For each index it also keeps the codes of the
// strings that repeat it, so that a run is matched in one step.
#ifndef QUORLAN_GIFWRITE_LZWDIRECTDICTIONARY_H
#define QUORLAN_GIFWRITE_LZWDIRECTDICTIONARY_H

#include <stdint.h>

#include <cstring>

namespace quorlan {

enum : int32_t {
    kEncoderDirectIndexBits = 4,
    kEncoderDirectEntries = 4096 << kEncoderDirectIndexBits,
    kEncoderLongestPureRun = 256,
};

struct LzwDirectDictionary {
    // The code of the string prefix + index at prefix << minCodeSize | index,
    // 0 for none. A code's entries are emptied when it is assigned, the
    // single indices' ones at a clear.
    uint16_t children[kEncoderDirectEntries];
    // For each index, the codes of the strings that repeat it 1 to
    // runLengths[index] times.
    uint16_t pureRuns[1 << kEncoderDirectIndexBits][kEncoderLongestPureRun + 1];
    uint16_t runLengths[1 << kEncoderDirectIndexBits];
    // pureRuns[index][runLengths[index]], so that a new code is tested for
    // going on with a run in one load.
    uint16_t longestRuns[1 << kEncoderDirectIndexBits];
};

// After a clear: only the single indices' entries need emptying.
void EmptyDirectDictionary(LzwDirectDictionary& dictionary, int32_t minCodeSize);

// Follows the stored strings from *prefix along the indices; returns where
// the first index that no string goes on with stands, or end. A loop of its
// own, so that the string's code stays in a register from one index to the
// next.
template <uint32_t kIndexBits>
const uint8_t* FollowStrings(const uint16_t* children, uint32_t* prefix, const uint8_t* next,
                             const uint8_t* const end) {
    constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
    uint32_t code = *prefix;
    for (; next != end; ++next) {
        const uint32_t child = children[code << kIndexBits | (*next & kIndexMask)];
        if (child == 0) break;
        code = child;
    }
    *prefix = code;
    return next;
}

// How many of the indices from next on, at most limit, equal index: eight
// at a time while they can. Comparing indices has no load of a code to wait
// for, as following the strings of the run has.
inline uint32_t RunLength(const uint8_t* next, const uint8_t* const end, uint32_t index, uint32_t limit) {
    const uint32_t available = static_cast<uint32_t>(end - next);
    if (limit > available) limit = available;
    uint8_t repeated[8];
    std::memset(repeated, static_cast<int>(index), sizeof repeated);
    uint32_t length = 0;
    while (length + 8 <= limit && std::memcmp(next + length, repeated, 8) == 0) length += 8;
    while (length < limit && next[length] == index) ++length;
    return length;
}

// Stores code as the string of children[] entry `entry`, the string that
// entry >> kIndexBits goes on with index, and empties code's own entries.
template <uint32_t kIndexBits>
void AddDirectString(LzwDirectDictionary& dictionary, uint32_t entry, uint32_t index, uint32_t code) {
    constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
    dictionary.children[entry] = static_cast<uint16_t>(code);
    if (entry >> kIndexBits == dictionary.longestRuns[index] && dictionary.runLengths[index] < kEncoderLongestPureRun) {
        const uint32_t runLength = dictionary.runLengths[index] + 1u;
        dictionary.pureRuns[index][runLength] = static_cast<uint16_t>(code);
        dictionary.runLengths[index] = static_cast<uint16_t>(runLength);
        dictionary.longestRuns[index] = static_cast<uint16_t>(code);
    }
    uint16_t* const row = dictionary.children + (code << kIndexBits);
    for (uint32_t i = 0; i <= kIndexMask; ++i) row[i] = 0;
}

}  // namespace quorlan

#endif
