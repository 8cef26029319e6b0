// Four-index steps for 2-bit codes on rows of indices below 2: at prefix << 4
// | a << 3 | b << 2 | c << 1 | d, for indices a to d below 2, the longest
// stored string that prefix + a + b + c + d starts with: its code, and in the
// top bits how many of the four it takes. Two-colour rows go on four indices
// per load, and a load that takes fewer ends the string. A code's entries are
// set to itself when it is assigned, the single indices' ones at a clear.
#ifndef QUORLAN_GIFWRITE_LZWPAIRSTEPS_H
#define QUORLAN_GIFWRITE_LZWPAIRSTEPS_H

#include <stdint.h>

#include <algorithm>
#include <cstring>

#include "gifwrite/LzwDirectDictionary.h"

namespace quorlan {

// A step: the code in the low bits, the count of indices taken from here up.
enum : uint32_t { kEncoderStepShift = 12 };

// A string of 2-bit codes: the codes of the strings one, two and three
// indices shorter, its last four indices (the latest lowest) and how many of
// its last indices, at most four, are below 2 after its first.
struct EncoderLineage {
    uint16_t oneBack;
    uint16_t twoBack;
    uint16_t threeBack;
    uint8_t lastIndices;
    uint8_t twoColourTail;
};

struct LzwPairSteps {
    uint16_t quadSteps[4096 << 4];
    // Where each assigned code's string stands among those it goes on from,
    // for entering it in quadSteps[].
    EncoderLineage lineages[4096];
};

// After a clear: the single indices' steps lead to themselves.
void EmptyPairSteps(LzwPairSteps& steps);

// True when every index is below 2.
bool TwoColoured(const uint8_t* indices, int32_t count);

// Sets kCount quadSteps[] entries from entries on to step.
template <uint32_t kCount>
void FillSteps(uint16_t* entries, uint32_t step) {
    for (uint32_t i = 0; i < kCount; ++i) entries[i] = static_cast<uint16_t>(step);
}

// The four indices from next on, each 0 or 1, as the bits of a nibble, the
// first highest: the product moves each index's byte onto its own bit of the
// top byte, and what the other bytes add stays below it or overflows.
inline uint32_t FourBits(const uint8_t* next) {
    uint32_t four;
    std::memcpy(&four, next, sizeof four);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    four = __builtin_bswap32(four);  // the first index in the lowest byte
#endif
    return (four * 0x08040201u) >> 24;
}

// FollowStrings for 2-bit codes on a row of indices below 2, four indices
// per load while they can: quadSteps[] tells how far the stored strings go,
// so a load that takes fewer than four finds where the string ends. The
// row's last three indices go one at a time.
[[gnu::always_inline]] inline const uint8_t* FollowPairs(const LzwPairSteps& pairs, const uint16_t* children,
                                                         uint32_t* prefix, const uint8_t* next,
                                                         const uint8_t* const end) {
    // The loop goes on only from steps that took four, so step keeps that
    // count above the code, and the entry is found with it taken off once
    // more in the address. next moves on by four whatever the load says, so
    // that the next load's address waits for nothing but the step.
    constexpr uint32_t kStepCodeMask = (1u << kEncoderStepShift) - 1;
    constexpr uint32_t kFourTaken = 4u << kEncoderStepShift;
    const uint16_t* const steps = pairs.quadSteps;
    uint32_t step = *prefix | kFourTaken;
    for (; end - next >= 4; next += 4) {
        step = steps[static_cast<size_t>(step << 4 | FourBits(next)) - (size_t{kFourTaken} << 4)];
        if (step < kFourTaken) {
            *prefix = step & kStepCodeMask;
            return next + (step >> kEncoderStepShift);
        }
    }
    uint32_t code = step & kStepCodeMask;
    *prefix = code;
    return FollowStrings<2>(children, prefix, next, end);
}

// Enters code, the string of children[] entry `entry`, in quadSteps[]: its
// own entries lead to itself, and it is now the longest string along its
// last one to four indices from the string that many shorter, where those
// indices are below 2. A single index's lineage is never read but for its
// tail, which EmptyPairSteps empties.
inline void NotePair(LzwPairSteps& pairs, uint32_t code, uint32_t entry) {
    uint16_t* const steps = pairs.quadSteps;
    FillSteps<16>(steps + (code << 4), code);
    const uint32_t prefix = entry >> 2;
    const uint32_t index = entry & 3;
    const EncoderLineage shorter = pairs.lineages[prefix];
    const uint32_t tail = index < 2 ? std::min<uint32_t>(shorter.twoColourTail + 1u, 4u) : 0u;
    const uint32_t lastIndices = (static_cast<uint32_t>(shorter.lastIndices) << 1 | index) & 0xF;
    pairs.lineages[code] = EncoderLineage{static_cast<uint16_t>(prefix), shorter.oneBack, shorter.twoBack,
                                          static_cast<uint8_t>(lastIndices), static_cast<uint8_t>(tail)};
    // From the string n indices shorter, every four indices that start
    // with code's last n lead to code.
    if (tail >= 1) FillSteps<8>(steps + (prefix << 4 | (lastIndices & 1) << 3), code | 1u << kEncoderStepShift);
    if (tail >= 2) FillSteps<4>(steps + (shorter.oneBack << 4 | (lastIndices & 3) << 2), code | 2u << kEncoderStepShift);
    if (tail >= 3) FillSteps<2>(steps + (shorter.twoBack << 4 | (lastIndices & 7) << 1), code | 3u << kEncoderStepShift);
    if (tail >= 4) FillSteps<1>(steps + (shorter.threeBack << 4 | lastIndices), code | 4u << kEncoderStepShift);
}

}  // namespace quorlan

#endif
