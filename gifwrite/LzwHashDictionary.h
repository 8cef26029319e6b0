// The dictionary of 8-bit codes while strings are short: an open-addressed
// hash table whose entries hold a string's key (prefix and index) above its
// code.
#ifndef QUORLAN_GIFWRITE_LZWHASHDICTIONARY_H
#define QUORLAN_GIFWRITE_LZWHASHDICTIONARY_H

#include <stdint.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorlan {

// A power of two, so that a home slot is the top bits of a product and the
// next slot a mask away. Fewer than 4096 strings between clears keep the
// table under half full, so most probes end at the first or second slot.
enum : int32_t { kEncoderHashSlotBits = 13, kEncoderHashSlots = 1 << kEncoderHashSlotBits };

constexpr uint32_t kCodeMask = 0xFFFu;         // the code in the low 12 bits of an entry
constexpr uint32_t kEmptyEntry = 0xFFFFFFFFu;  // the table is emptied by a fill of 0xFF bytes

// 8-bit codes: key << 12 | code; all-ones key marks an empty slot.
struct LzwHashDictionary {
    uint32_t slots[kEncoderHashSlots];
};

void EmptyHashDictionary(LzwHashDictionary& dictionary);

// Multipliers for the prefix and the index of a string. The prefix's is a
// multiple of 1 << 20, so only its low 12 bits count: a whole table entry
// hashes as the code in it. Their ratios to 1 << 32 are near 0.618 and
// 0.414, far apart, so that neighbouring strings land far apart.
constexpr uint32_t kPrefixFactor = 2531u << 20;
constexpr uint32_t kIndexFactor = 0x6A09E667u;

constexpr uint32_t kSlotMask = kEncoderHashSlots - 1;

// The first slot to probe for the string prefix + index: the top bits of the
// mixed value.
inline uint32_t HomeSlot(uint32_t prefix, uint32_t index) {
    return (prefix * kPrefixFactor + index * kIndexFactor) >> (32 - kEncoderHashSlotBits);
}

inline uint32_t NextSlot(uint32_t slot) { return (slot + 1) & kSlotMask; }

// The string's key in the top 20 bits, where a table entry keeps it.
inline uint32_t KeyBits(uint32_t prefix, uint32_t index) { return prefix << 20 | index << 12; }

inline bool HoldsKey(uint32_t entry, uint32_t keyBits) { return (entry ^ keyBits) <= kCodeMask; }

#if defined(__SSE2__)
// One bit for each of the four slots from `window` on, set where the slot
// holds the key or is empty.
inline uint32_t StopsInWindow(const uint32_t* window, uint32_t keyBits) {
    const __m128i entries = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
    const __m128i keys = _mm_and_si128(entries, _mm_set1_epi32(static_cast<int32_t>(~kCodeMask)));
    const __m128i holdsKey = _mm_cmpeq_epi32(keys, _mm_set1_epi32(static_cast<int32_t>(keyBits)));
    const __m128i empty = _mm_cmpeq_epi32(entries, _mm_set1_epi32(-1));
    return static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(holdsKey, empty))));
}
#endif

// The slot that holds the key, or else the empty slot where it belongs. The
// first four slots are compared at once, which saves a hard-to-predict branch
// per slot; a window that would run off the end of the table, and the rare
// probe that goes past four, step one slot at a time (every probe does
// without SSE2: the slot found is the same). The table never fills between
// clears, so the probe always ends.
inline uint32_t FindSlot(const uint32_t* table, uint32_t slot, uint32_t keyBits) {
#if defined(__SSE2__)
    if (slot <= kEncoderHashSlots - 4) {
        const uint32_t stops = StopsInWindow(table + slot, keyBits);
        if (stops != 0) return slot + static_cast<uint32_t>(__builtin_ctz(stops));
        slot = (slot + 4) & kSlotMask;
    }
#endif
    while (!HoldsKey(table[slot], keyBits) && table[slot] != kEmptyEntry) slot = NextSlot(slot);
    return slot;
}

}  // namespace quorlan

#endif
