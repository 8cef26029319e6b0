/*
 * Counts pixels per exact colour in a hash table with linear probing. Clear must follow the first
 * Reserve, because the slots start undefined. When Add refuses a colour the table is unchanged and
 * can still be read out, and colourCount is the number of points CollectPoints writes.
 */
#include "reducer/ExactColourTable.h"

#include <cstring>

namespace quorlan::reducer {
namespace {

uint32_t FirstSlot(uint32_t rgb) { return (rgb * 2654435761u) >> 15; }  // 17 bits: one of the 131072 slots

}  // namespace

void ExactColourTable::Clear() {
    // Counts need no clearing, since Add sets a slot's count when it takes the slot.
    std::memset(keys.items, 0, sizeof(uint32_t) * kExactColourSlots);
    colourCount = 0;
}

bool ExactColourTable::Add(uint32_t rgb, uint32_t pixels) {
    const uint32_t key = kOccupiedKey | rgb;
    // Ends at a match or a free slot, and half the slots stay free.
    for (uint32_t slot = FirstSlot(rgb);; slot = (slot + 1) & (kExactColourSlots - 1)) {
        if (keys[slot] == key) {
            counts[slot] += pixels;
            return true;
        }
        if (keys[slot] == 0) {
            // Checked only for new colours, so known ones are still counted in a full table.
            if (colourCount == kExactColourLimit) return false;
            keys[slot] = key;
            counts[slot] = pixels;
            ++colourCount;
            return true;
        }
    }
}

void ExactColourTable::Halve() {
    for (uint32_t slot = 0; slot < kExactColourSlots; ++slot) {
        // Rounds up, so no colour drops to 0 pixels.
        if (Occupied(slot)) counts[slot] = (counts[slot] + 1) / 2;
    }
}

uint32_t ExactColourTable::CollectPoints(ColourPoint* points) const {
    uint32_t collected = 0;
    for (uint32_t slot = 0; slot < kExactColourSlots; ++slot) {
        if (!Occupied(slot)) continue;
        const uint32_t rgb = ColourAt(slot);
        ColourPoint& point = points[collected++];
        point.channel[0] = static_cast<float>(rgb >> 16);
        point.channel[1] = static_cast<float>((rgb >> 8) & 0xFF);
        point.channel[2] = static_cast<float>(rgb & 0xFF);
        SetPixels(point, counts[slot]);
    }
    return collected;
}

}  // namespace quorlan::reducer
