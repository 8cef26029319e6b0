// The picture's distinct colours with their pixel counts, kept exactly until
// there are more than kExactColourLimit of them.
#ifndef QUORLAN_REDUCER_EXACTCOLOURTABLE_H
#define QUORLAN_REDUCER_EXACTCOLOURTABLE_H

#include <cstdint>

#include "reducer/ColourPoint.h"
#include "reducer/OwnedArray.h"

namespace quorlan::reducer {

constexpr uint32_t kExactColourLimit = 65536;
constexpr uint32_t kExactColourSlots = 2 * kExactColourLimit;  // open addressing, at most half full

struct ExactColourTable {
    OwnedArray<uint32_t> keys;    // kOccupiedKey | 0xRRGGBB, or 0 for a free slot
    OwnedArray<uint32_t> counts;  // pixels of the colour in the same slot
    uint32_t colourCount;
    bool overflowed;  // more distinct colours came than the table keeps

    bool Allocate() { return keys.Allocate(kExactColourSlots) && counts.Allocate(kExactColourSlots); }
    void Clear();
    void Add(uint32_t rgb, uint32_t pixels);
    void Halve();
    // Writes one point per colour, in slot order; returns how many.
    uint32_t CollectPoints(ColourPoint* points) const;
};

}  // namespace quorlan::reducer

#endif
