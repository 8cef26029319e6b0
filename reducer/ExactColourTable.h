// The picture's distinct colours with their pixel counts, kept exactly while
// there are at most kExactColourLimit of them.
#ifndef QUORLAN_REDUCER_EXACTCOLOURTABLE_H
#define QUORLAN_REDUCER_EXACTCOLOURTABLE_H

#include <cstdint>

#include "reducer/ColourPoint.h"
#include "reducer/OwnedArray.h"

namespace quorlan::reducer {

constexpr uint32_t kExactColourLimit = 65536;
constexpr uint32_t kExactColourSlots = 2 * kExactColourLimit;  // open addressing, at most half full

constexpr uint32_t kOccupiedKey = 1u << 24;

struct ExactColourTable {
    OwnedArray<uint32_t> keys;    // kOccupiedKey | 0xRRGGBB, or 0 for a free slot
    OwnedArray<uint32_t> counts;  // pixels of the colour in the same slot
    uint32_t colourCount;

    // Takes the tables unless they are held already; false without memory.
    bool Reserve() {
        return (keys.items != nullptr || keys.Allocate(kExactColourSlots)) &&
               (counts.items != nullptr || counts.Allocate(kExactColourSlots));
    }
    void Clear();
    // False, and nothing added, when the colour is new and the table full.
    bool Add(uint32_t rgb, uint32_t pixels);
    void Halve();
    bool Occupied(uint32_t slot) const { return keys[slot] != 0; }
    uint32_t ColourAt(uint32_t slot) const { return keys[slot] & ~kOccupiedKey; }
    // Writes one point per colour, in slot order; returns how many.
    uint32_t CollectPoints(ColourPoint* points) const;
};

}  // namespace quorlan::reducer

#endif
