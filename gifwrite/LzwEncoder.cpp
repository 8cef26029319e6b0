#include "gifwrite/LzwEncoder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <new>

#include "checks/InvariantCheck.h"
#include "gifformat/GifLayout.h"

namespace quorlan {
namespace {

constexpr uint32_t kNoPrefix = 4097;             // no index taken yet
constexpr uint32_t kCodeSpaceEnd = gif::kLargestCode;  // never assigned: reaching it forces a clear
constexpr uint32_t kCodeMask = 0xFFFu;           // the code in the low 12 bits of an entry
constexpr uint32_t kEmptyEntry = 0xFFFFFFFFu;    // the table is emptied by a fill of 0xFF bytes
constexpr uint32_t kFullSubBlock = gif::kMaxSubBlockBytes;
constexpr uint32_t kNoKey = 0xFFFFFFFFu;         // no string's key: prefix << 8 | index stays below 1 << 20

// Multipliers for the prefix and the index of a string. The prefix's is a
// multiple of 1 << 20, so only its low 12 bits count: a whole table entry
// hashes as the code in it. Their ratios to 1 << 32 are near 0.618 and
// 0.414, far apart, so that neighbouring strings land far apart.
constexpr uint32_t kPrefixFactor = 2531u << 20;
constexpr uint32_t kIndexFactor = 0x6A09E667u;

constexpr uint32_t kSlotMask = kEncoderHashSlots - 1;

// The first slot to probe for the string prefix + index: the top bits of the
// mixed value.
uint32_t HomeSlot(uint32_t prefix, uint32_t index) {
    return (prefix * kPrefixFactor + index * kIndexFactor) >> (32 - kEncoderHashSlotBits);
}

uint32_t NextSlot(uint32_t slot) { return (slot + 1) & kSlotMask; }

// The string's key in the top 20 bits, where a table entry keeps it.
uint32_t KeyBits(uint32_t prefix, uint32_t index) { return prefix << 20 | index << 12; }

bool HoldsKey(uint32_t entry, uint32_t keyBits) { return (entry ^ keyBits) <= kCodeMask; }

#if defined(__SSE2__)
// One bit for each of the four slots from `window` on, set where the slot
// holds the key or is empty.
uint32_t StopsInWindow(const uint32_t* window, uint32_t keyBits) {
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
uint32_t FindSlot(const uint32_t* table, uint32_t slot, uint32_t keyBits) {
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

// Sets kCount quadSteps[] entries from entries on to step.
template <uint32_t kCount>
void FillSteps(uint16_t* entries, uint32_t step) {
    for (uint32_t i = 0; i < kCount; ++i) entries[i] = static_cast<uint16_t>(step);
}

// The nextCode at which the code space next changes: codes widen at
// 1 << codeWidth, and at kCodeSpaceEnd a clear code goes out instead.
uint32_t CodeSpaceTurn(uint32_t codeWidth) { return std::min(1u << codeWidth, kCodeSpaceEnd); }

// The fields that coding changes, held apart from the record while a row is
// coded so that they stay in registers.
struct CodingState {
    uint32_t prefix;
    uint32_t nextCode;
    uint32_t codeWidth;
    uint32_t bitBuffer;
    uint32_t bitCount;
    uint32_t blockCount;
};

CodingState TakeState(const LzwEncoder& encoder) {
    return {static_cast<uint32_t>(encoder.prefix),   static_cast<uint32_t>(encoder.nextCode),
            static_cast<uint32_t>(encoder.codeWidth), encoder.bitBuffer,
            static_cast<uint32_t>(encoder.bitCount),  encoder.block[0]};
}

void PutBackState(LzwEncoder& encoder, const CodingState& state) {
    QUORLAN_CHECK(state.blockCount <= kFullSubBlock);
    QUORLAN_CHECK(state.bitCount < 8);
    encoder.prefix = static_cast<int32_t>(state.prefix);
    encoder.nextCode = static_cast<int32_t>(state.nextCode);
    encoder.codeWidth = static_cast<int32_t>(state.codeWidth);
    encoder.codeLimit = 1 << state.codeWidth;
    encoder.bitBuffer = state.bitBuffer;
    encoder.bitCount = static_cast<int32_t>(state.bitCount);
    encoder.block[0] = static_cast<uint8_t>(state.blockCount);
}

// Adds a code at the current width while the sub-block has room for two more
// bytes. A code completes at most two: both are stored, and the count moves
// over the whole ones.
void PackCode(uint8_t* block, CodingState& state, uint32_t code) {
    state.bitBuffer |= code << state.bitCount;
    state.bitCount += state.codeWidth;
    block[state.blockCount + 1] = static_cast<uint8_t>(state.bitBuffer);
    block[state.blockCount + 2] = static_cast<uint8_t>(state.bitBuffer >> 8);
    state.blockCount += state.bitCount >> 3;
    state.bitBuffer >>= state.bitCount & ~7u;
    state.bitCount &= 7;
}

// A full sub-block goes out only when the byte after it arrives, so the block
// terminator never follows an empty sub-block.
int32_t AppendDataByte(LzwEncoder& encoder, uint8_t byte) {
    if (encoder.block[0] == kFullSubBlock) {
        if (_lwrite(encoder.file, encoder.block, kFullSubBlock + 1) != kFullSubBlock + 1) return 0;
        encoder.block[0] = 0;
    }
    encoder.block[++encoder.block[0]] = byte;
    return 1;
}

// Adds a code at the current width, byte by byte.
int32_t AppendCode(LzwEncoder& encoder, uint32_t code) {
    encoder.bitBuffer |= code << encoder.bitCount;
    encoder.bitCount += encoder.codeWidth;
    for (; encoder.bitCount >= 8; encoder.bitCount -= 8, encoder.bitBuffer >>= 8)
        if (!AppendDataByte(encoder, static_cast<uint8_t>(encoder.bitBuffer))) return 0;
    return 1;
}

// Emits a code at the current width; the width grows afterwards, once the
// code about to be assigned no longer fits, which is when a decoder widens.
int32_t EmitCode(LzwEncoder& encoder, uint32_t code) {
    if (!AppendCode(encoder, code)) return 0;
    if (encoder.nextCode >= encoder.codeLimit) {
        ++encoder.codeWidth;
        encoder.codeLimit = 1 << encoder.codeWidth;
    }
    return 1;
}

// The frame writer's 2- and 4-bit codes; other sizes go through the hash.
bool FindsCodesDirectly(const LzwEncoder& encoder) { return encoder.minCodeSize == 2 || encoder.minCodeSize == 4; }

// The single indices start no run; every other code's entries are emptied
// when it is assigned.
void ForgetRuns(LzwEncoder& encoder) {
    const size_t indices = static_cast<size_t>(encoder.clearCode);
    std::memset(encoder.runs, 0, sizeof(uint32_t) * indices);
    std::memset(encoder.runsOfEight, 0, sizeof(uint32_t) * indices);
    std::memset(encoder.runBack, 0xFF, sizeof(uint16_t) * indices);
    encoder.runsKnownBelow = encoder.endCode + 1;
}

// Empties the run entries of code, just assigned.
void StartRuns(LzwEncoder& encoder, uint32_t code) {
    encoder.runs[code] = 0;
    encoder.runsOfEight[code] = 0;
    encoder.runBack[code] = kEncoderNoRunBack;
}

// Before a row that follows runs: empties the run entries that rows which
// did not follow them left alone.
void CatchUpRuns(LzwEncoder& encoder) {
    for (int32_t code = encoder.runsKnownBelow; code < encoder.nextCode; ++code)
        StartRuns(encoder, static_cast<uint32_t>(code));
    encoder.runsKnownBelow = encoder.nextCode;
}

// Notes code, just assigned to the string prefix + the last index of prefix,
// as the entry `entry` (the code itself, or its hash table entry): in runs[]
// under prefix, and in runsOfEight[] under the string eight such indices back,
// if there is one.
void NoteRun(LzwEncoder& encoder, uint32_t prefix, uint32_t code, uint32_t entry) {
    encoder.runs[prefix] = entry;
    encoder.runBack[code] = static_cast<uint16_t>(prefix);
    uint32_t back = prefix;
    for (int step = 1; step < 8 && back != kEncoderNoRunBack; ++step) back = encoder.runBack[back];
    if (back != kEncoderNoRunBack) encoder.runsOfEight[back] = entry;
}

// True when the eight indices from next on all equal index; there are at
// least eight.
bool EightRepeat(const uint8_t* next, uint32_t index) {
    uint64_t eight;
    std::memcpy(&eight, next, sizeof eight);
    return eight == index * 0x0101010101010101u;
}

// The code space after a clear code: no strings, the narrowest codes. With
// direct entries only the single indices' ones need emptying; every other
// code's are emptied when it is assigned.
void ResetCodeSpace(LzwEncoder& encoder) {
    encoder.nextCode = encoder.endCode + 1;
    encoder.codeWidth = encoder.minCodeSize + 1;
    encoder.codeLimit = 1 << encoder.codeWidth;
    if (FindsCodesDirectly(encoder)) {
        std::memset(encoder.children, 0, sizeof(uint16_t) * (static_cast<size_t>(encoder.clearCode) << encoder.minCodeSize));
        if (encoder.minCodeSize == 2) {
            for (uint32_t index = 0; index < 4; ++index) {
                FillSteps<16>(encoder.quadSteps + (index << 4), index);
                encoder.lineages[index] = EncoderLineage{0, 0, 0, 0, 0};
            }
        }
        for (int32_t index = 0; index < encoder.clearCode; ++index) {
            encoder.pureRuns[index][1] = static_cast<uint16_t>(index);
            encoder.runLengths[index] = 1;
            encoder.longestRuns[index] = static_cast<uint16_t>(index);
        }
    } else if (encoder.wideChildren) {
        for (int32_t code = 0; code <= encoder.endCode; ++code) encoder.codeKeys[code] = kNoKey;
        ForgetRuns(encoder);
    } else {
        std::memset(encoder.hashTable, 0xFF, sizeof encoder.hashTable);
        ForgetRuns(encoder);
    }
}

// Strings that average two indices or more fill the code space in this many
// indices or more. Such strings are found more often than not, and the wide
// table finds one in a load; shorter ones mostly end, and the hash table,
// small enough to stay in the nearest cache, is quicker for them.
constexpr int64_t kWideTableCycle = 2 * 4096;

// Takes the wide table after a clear code, for good. False when there is no
// memory for it: like every allocation a frame makes, that fails the frame.
bool TakeWideChildren(LzwEncoder& encoder) {
    encoder.wideChildren.reset(new (std::nothrow) uint16_t[kEncoderWideEntries]());
    if (!encoder.wideChildren) {
        encoder.outOfMemory = true;
        return false;
    }
    ResetCodeSpace(encoder);
    return true;
}

// What became of the string that ended: stored under nextCode, dropped at a
// clear, or lost to a short write or to memory running out.
enum class EndedString { kStore, kDropped, kFailed };

// Emits code, the string matched so far, which does not go on with index;
// starts the next string at index and moves the code space on.
[[gnu::always_inline]] inline EndedString EndString(LzwEncoder& encoder, CodingState& state,
                                                    uint32_t& codeSpaceTurn, uint32_t code, uint32_t index) {
    if (state.blockCount <= kFullSubBlock - 2) {
        PackCode(encoder.block, state, code);
    } else {
        // Near the end of the sub-block, byte by byte through the record.
        PutBackState(encoder, state);
        if (!AppendCode(encoder, code)) return EndedString::kFailed;
        state = TakeState(encoder);
    }
    state.prefix = index;
    if (state.nextCode == codeSpaceTurn) {
        if (state.nextCode == kCodeSpaceEnd) {
            // The string that did not fit is not stored.
            PutBackState(encoder, state);
            if (!EmitCode(encoder, static_cast<uint32_t>(encoder.clearCode))) return EndedString::kFailed;
            ResetCodeSpace(encoder);
            state = TakeState(encoder);
            codeSpaceTurn = CodeSpaceTurn(state.codeWidth);
            return EndedString::kDropped;
        }
        codeSpaceTurn = CodeSpaceTurn(++state.codeWidth);
    }
    return EndedString::kStore;
}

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

// The four indices from next on, each 0 or 1, as the bits of a nibble, the
// first highest: the product moves each index's byte onto its own bit of the
// top byte, and what the other bytes add stays below it or overflows.
uint32_t FourBits(const uint8_t* next) {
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
[[gnu::always_inline]] inline const uint8_t* FollowPairs(const LzwEncoder& encoder, uint32_t* prefix,
                                                         const uint8_t* next, const uint8_t* const end) {
    // The loop goes on only from steps that took four, so step keeps that
    // count above the code, and the entry is found with it taken off once
    // more in the address. next moves on by four whatever the load says, so
    // that the next load's address waits for nothing but the step.
    static_assert(kCodeMask == (1u << kEncoderStepShift) - 1, "a step's code lies below its count");
    constexpr uint32_t kFourTaken = 4u << kEncoderStepShift;
    const uint16_t* const steps = encoder.quadSteps;
    uint32_t step = *prefix | kFourTaken;
    for (; end - next >= 4; next += 4) {
        step = steps[static_cast<size_t>(step << 4 | FourBits(next)) - (size_t{kFourTaken} << 4)];
        if (step < kFourTaken) {
            *prefix = step & kCodeMask;
            return next + (step >> kEncoderStepShift);
        }
    }
    uint32_t code = step & kCodeMask;
    *prefix = code;
    return FollowStrings<2>(encoder.children, prefix, next, end);
}

// Enters code, the string of children[] entry `entry`, in quadSteps[]: its
// own entries lead to itself, and it is now the longest string along its
// last one to four indices from the string that many shorter, where those
// indices are below 2. A single index's lineage is never read but for its
// tail, which ResetCodeSpace empties.
void NotePair(LzwEncoder& encoder, uint32_t code, uint32_t entry) {
    uint16_t* const steps = encoder.quadSteps;
    FillSteps<16>(steps + (code << 4), code);
    const uint32_t prefix = entry >> 2;
    const uint32_t index = entry & 3;
    const EncoderLineage shorter = encoder.lineages[prefix];
    const uint32_t tail = index < 2 ? std::min<uint32_t>(shorter.twoColourTail + 1u, 4u) : 0u;
    const uint32_t lastIndices = (static_cast<uint32_t>(shorter.lastIndices) << 1 | index) & 0xF;
    encoder.lineages[code] = EncoderLineage{static_cast<uint16_t>(prefix), shorter.oneBack, shorter.twoBack,
                                            static_cast<uint8_t>(lastIndices), static_cast<uint8_t>(tail)};
    // From the string n indices shorter, every four indices that start
    // with code's last n lead to code.
    if (tail >= 1) FillSteps<8>(steps + (prefix << 4 | (lastIndices & 1) << 3), code | 1u << kEncoderStepShift);
    if (tail >= 2) FillSteps<4>(steps + (shorter.oneBack << 4 | (lastIndices & 3) << 2), code | 2u << kEncoderStepShift);
    if (tail >= 3) FillSteps<2>(steps + (shorter.twoBack << 4 | (lastIndices & 7) << 1), code | 3u << kEncoderStepShift);
    if (tail >= 4) FillSteps<1>(steps + (shorter.threeBack << 4 | lastIndices), code | 4u << kEncoderStepShift);
}

// How many of the indices from next on, at most limit, equal index: eight
// at a time while they can. Comparing indices has no load of a code to wait
// for, as following the strings of the run has.
uint32_t RunLength(const uint8_t* next, const uint8_t* const end, uint32_t index, uint32_t limit) {
    const uint32_t available = static_cast<uint32_t>(end - next);
    if (limit > available) limit = available;
    uint8_t repeated[8];
    std::memset(repeated, static_cast<int>(index), sizeof repeated);
    uint32_t length = 0;
    while (length + 8 <= limit && std::memcmp(next + length, repeated, 8) == 0) length += 8;
    while (length < limit && next[length] == index) ++length;
    return length;
}

// Codes with 2 or 4 index bits: one load per index finds the string's code.
// Indices are masked to the code size, so a stray one cannot reach outside
// the table. With kJumpRuns a string that starts at a single index goes
// along the run of it that follows in one step, as far as the strings of
// that run reach; on rows where runs are short that costs more than it
// saves. Both keep pureRuns[] up to date, and with 2-bit codes
// quadSteps[]: kPairs, for rows of indices below 2, follows them.
template <uint32_t kIndexBits, bool kJumpRuns, bool kPairs>
int32_t EncodeRowDirectly(LzwEncoder& encoder, const uint8_t* next, const uint8_t* const end) {
    constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
    uint16_t* const children = encoder.children;
    CodingState state = TakeState(encoder);
    if (state.prefix == kNoPrefix) state.prefix = *next++ & kIndexMask;
    uint32_t codeSpaceTurn = CodeSpaceTurn(state.codeWidth);
    for (;;) {
        if (kJumpRuns && state.prefix <= kIndexMask) {
            const uint32_t index = state.prefix;
            const uint32_t length = 1 + RunLength(next, end, index, encoder.runLengths[index] - 1u);
            QUORLAN_CHECK(length <= kEncoderLongestPureRun);
            state.prefix = encoder.pureRuns[index][length];
            next += length - 1;
        }
        next = kPairs ? FollowPairs(encoder, &state.prefix, next, end)
                      : FollowStrings<kIndexBits>(children, &state.prefix, next, end);
        if (next == end) break;
        const uint32_t index = *next++ & kIndexMask;
        const uint32_t entry = state.prefix << kIndexBits | index;
        const EndedString ended = EndString(encoder, state, codeSpaceTurn, state.prefix, index);
        if (ended == EndedString::kFailed) return 0;
        if (ended == EndedString::kDropped) continue;
        children[entry] = static_cast<uint16_t>(state.nextCode);
        if (entry >> kIndexBits == encoder.longestRuns[index] && encoder.runLengths[index] < kEncoderLongestPureRun) {
            const uint32_t runLength = encoder.runLengths[index] + 1u;
            encoder.pureRuns[index][runLength] = static_cast<uint16_t>(state.nextCode);
            encoder.runLengths[index] = static_cast<uint16_t>(runLength);
            encoder.longestRuns[index] = static_cast<uint16_t>(state.nextCode);
        }
        uint16_t* const row = children + (state.nextCode << kIndexBits);
        for (uint32_t i = 0; i <= kIndexMask; ++i) row[i] = 0;
        if (kIndexBits == 2) NotePair(encoder, state.nextCode, entry);
        ++state.nextCode;
    }
    PutBackState(encoder, state);
    return 1;
}

// Rows under kShortRow indices with 2- or 4-bit codes, such as the rows of a
// picture one pixel wide. They mostly go on with the string in progress, so
// that string is followed first, and the coding state is taken only when it
// ends in the row.
template <uint32_t kIndexBits>
int32_t EncodeShortRow(LzwEncoder& encoder, const uint8_t* next, const uint8_t* const end) {
    if (encoder.prefix != static_cast<int32_t>(kNoPrefix)) {
        uint32_t prefix = static_cast<uint32_t>(encoder.prefix);
        next = FollowStrings<kIndexBits>(encoder.children, &prefix, next, end);
        encoder.prefix = static_cast<int32_t>(prefix);
        if (next == end) return 1;
    }
    return EncodeRowDirectly<kIndexBits, false, false>(encoder, next, end);
}

// 8-bit codes through wideChildren: one load finds the candidate code, and
// its key confirms it. Runs are followed as through the hash; the run
// entries hold plain codes here.
template <bool kFollowRuns>
int32_t EncodeRowWide(LzwEncoder& encoder, const uint8_t* next, const uint8_t* const end) {
    uint16_t* const children = encoder.wideChildren.get();
    uint32_t* const keys = encoder.codeKeys;
    uint32_t* const runs = encoder.runs;
    CodingState state = TakeState(encoder);
    uint32_t lastIndex = kNoPrefix;
    uint32_t codeSpaceTurn = CodeSpaceTurn(state.codeWidth);
    while (next != end) {
        const uint32_t index = *next++;
        const bool repeats = index == lastIndex;
        lastIndex = index;
        if (kFollowRuns && repeats && runs[state.prefix] != 0) {
            if (end - next >= 7 && encoder.runsOfEight[state.prefix] != 0 && EightRepeat(next - 1, index)) {
                state.prefix = encoder.runsOfEight[state.prefix];
                next += 7;
                continue;
            }
            state.prefix = runs[state.prefix];
            continue;
        }
        const uint32_t key = state.prefix << 8 | index;
        const uint32_t child = children[key];
        // Both tests in one branch: entries left from before a clear hold
        // any code, and a branch on the code alone would mispredict. Every
        // entry is below 4096, so the key load stays in the table.
        if ((keys[child] == key) & (child < state.nextCode)) {
            state.prefix = child;
            continue;
        }
        const EndedString ended = EndString(encoder, state, codeSpaceTurn, state.prefix, index);
        if (ended == EndedString::kFailed) return 0;
        if (ended == EndedString::kDropped) continue;
        children[key] = static_cast<uint16_t>(state.nextCode);
        keys[state.nextCode] = key;
        if (kFollowRuns) {
            StartRuns(encoder, state.nextCode);
            if (repeats) NoteRun(encoder, key >> 8, state.nextCode, state.nextCode);
        }
        ++state.nextCode;
    }
    PutBackState(encoder, state);
    if (kFollowRuns) encoder.runsKnownBelow = encoder.nextCode;
    return 1;
}

// 8-bit codes through the hash. With kFollowRuns an index that repeats the
// last one first tries runsOfEight[] and runs[], a single load each; on rows
// where repeats are rare that test would mostly mispredict, so they go
// without it, and leave their strings out of the run entries: a string not
// noted there is found through the table instead.
template <bool kFollowRuns>
int32_t EncodeRowHashed(LzwEncoder& encoder, const uint8_t* next, const uint8_t* const end) {
    uint32_t* const table = encoder.hashTable;
    uint32_t* const runs = encoder.runs;
    // prefix holds the string matched so far as its code or as the table
    // entry of it: both hash and key alike, and the code is taken out only
    // to emit it.
    CodingState state = TakeState(encoder);
    // The last index of the string matched so far; none at the start of a row.
    uint32_t lastIndex = kNoPrefix;
    if (state.prefix == kNoPrefix) lastIndex = state.prefix = *next++;
    uint32_t codeSpaceTurn = CodeSpaceTurn(state.codeWidth);
    while (next != end) {
        const uint32_t index = *next++;
        const bool repeats = index == lastIndex;
        lastIndex = index;
        if (kFollowRuns && repeats && runs[state.prefix & kCodeMask] != 0) {
            const uint32_t code = state.prefix & kCodeMask;
            if (end - next >= 7 && encoder.runsOfEight[code] != 0 && EightRepeat(next - 1, index)) {
                state.prefix = encoder.runsOfEight[code];
                next += 7;
                continue;
            }
            state.prefix = runs[code];
            continue;
        }
        const uint32_t keyBits = KeyBits(state.prefix, index);
        // A string that is found is mostly in its home slot or the next. Trying
        // those two alone first keeps the path from one index to the next
        // short: a multiply, a shift and a load.
        const uint32_t home = HomeSlot(state.prefix, index);
        if (HoldsKey(table[home], keyBits)) {
            state.prefix = table[home];
            continue;
        }
        if (HoldsKey(table[NextSlot(home)], keyBits)) {
            state.prefix = table[NextSlot(home)];
            continue;
        }
        const uint32_t slot = FindSlot(table, home, keyBits);
        if (table[slot] != kEmptyEntry) {
            state.prefix = table[slot];
            continue;
        }
        const EndedString ended = EndString(encoder, state, codeSpaceTurn, state.prefix & kCodeMask, index);
        if (ended == EndedString::kFailed) return 0;
        if (ended == EndedString::kDropped) {
            const int64_t clearedAt = encoder.indicesTaken - (end - next);
            const bool longStrings = clearedAt - encoder.clearedAt >= kWideTableCycle;
            encoder.clearedAt = clearedAt;
            if (!longStrings) continue;
            PutBackState(encoder, state);
            if (!TakeWideChildren(encoder)) return 0;
            return EncodeRowWide<kFollowRuns>(encoder, next, end);
        }
        // Fewer strings than slots, so every probe meets an empty slot.
        QUORLAN_CHECK(state.nextCode < kEncoderHashSlots);
        table[slot] = keyBits | state.nextCode;
        if (kFollowRuns) {
            StartRuns(encoder, state.nextCode);
            if (repeats) NoteRun(encoder, keyBits >> 20, state.nextCode, keyBits | state.nextCode);
        }
        ++state.nextCode;
    }
    // The string in progress runs on into the next row.
    state.prefix &= kCodeMask;
    PutBackState(encoder, state);
    if (kFollowRuns) encoder.runsKnownBelow = encoder.nextCode;
    return 1;
}

// True when more than three in four indices repeat the one before: below
// that, the test for a repeat mispredicts too often to pay. Counted in
// bytes, 255 indices at a time, which vectorises without widening.
bool RepeatsMostly(const uint8_t* indices, int32_t count) {
    int32_t repeats = 0;
    for (int32_t i = 1; i < count;) {
        const int32_t stretchEnd = std::min(count, i + 255);
        uint8_t stretchRepeats = 0;
        for (; i < stretchEnd; ++i) stretchRepeats += indices[i] == indices[i - 1] ? 1 : 0;
        repeats += stretchRepeats;
    }
    return 4 * repeats > 3 * count;
}

constexpr int32_t kShortRow = 8;

// True when every index is below 2. Gathered in a byte, so that it
// vectorises without widening.
bool TwoColoured(const uint8_t* indices, int32_t count) {
    uint8_t all = 0;
    for (int32_t i = 0; i < count; ++i) all |= indices[i];
    return all < 2;
}

}  // namespace

void StartImageData(LzwEncoder& encoder, HFILE file, int32_t minCodeSize) {
    encoder.file = file;
    encoder.minCodeSize = minCodeSize;
    encoder.clearCode = 1 << minCodeSize;
    encoder.endCode = encoder.clearCode + 1;
    encoder.prefix = kNoPrefix;
    encoder.indicesTaken = 0;
    encoder.clearedAt = 0;
    encoder.bitCount = 0;
    encoder.bitBuffer = 0;
    encoder.block[0] = 0;
    ResetCodeSpace(encoder);
    // Cannot fail: a single code never fills a sub-block.
    EmitCode(encoder, static_cast<uint32_t>(encoder.clearCode));
}

int32_t EncodeRow(LzwEncoder& encoder, const uint8_t* indices, int32_t count) {
    if (count <= 0) return 1;
    const uint8_t* const end = indices + count;
    encoder.indicesTaken += count;
    // Rows this short gain nothing from runs or four-index steps; scanning them first
    // would cost more than coding them.
    if (count < kShortRow) {
        if (encoder.minCodeSize == 2) return EncodeShortRow<2>(encoder, indices, end);
        if (encoder.minCodeSize == 4) return EncodeShortRow<4>(encoder, indices, end);
    }
    const bool repeatsMostly = RepeatsMostly(indices, count);
    if (encoder.minCodeSize == 2 && TwoColoured(indices, count)) {
        return repeatsMostly ? EncodeRowDirectly<2, true, true>(encoder, indices, end)
                             : EncodeRowDirectly<2, false, true>(encoder, indices, end);
    }
    if (encoder.minCodeSize == 2) {
        return repeatsMostly ? EncodeRowDirectly<2, true, false>(encoder, indices, end)
                             : EncodeRowDirectly<2, false, false>(encoder, indices, end);
    }
    if (encoder.minCodeSize == 4) {
        return repeatsMostly ? EncodeRowDirectly<4, true, false>(encoder, indices, end)
                             : EncodeRowDirectly<4, false, false>(encoder, indices, end);
    }
    if (repeatsMostly) CatchUpRuns(encoder);
    if (encoder.wideChildren) {
        return repeatsMostly ? EncodeRowWide<true>(encoder, indices, end) : EncodeRowWide<false>(encoder, indices, end);
    }
    return repeatsMostly ? EncodeRowHashed<true>(encoder, indices, end) : EncodeRowHashed<false>(encoder, indices, end);
}

int32_t FinishImageData(LzwEncoder& encoder) {
    // A frame without pixels holds just the clear code and the end code.
    if (encoder.prefix != static_cast<int32_t>(kNoPrefix) && !EmitCode(encoder, static_cast<uint32_t>(encoder.prefix)))
        return 0;
    if (!EmitCode(encoder, static_cast<uint32_t>(encoder.endCode))) return 0;
    if (encoder.bitCount > 0 && !AppendDataByte(encoder, static_cast<uint8_t>(encoder.bitBuffer))) return 0;
    encoder.bitBuffer = 0;
    encoder.bitCount = 0;
    const int32_t lastBlockBytes = encoder.block[0] + 1;
    if (encoder.block[0] > 0 && _lwrite(encoder.file, encoder.block, lastBlockBytes) != lastBlockBytes) return 0;
    static constexpr uint8_t kTerminatorAndTrailer[2] = {gif::kBlockTerminator, gif::kTrailer};
    return _lwrite(encoder.file, kTerminatorAndTrailer, 2) == 2 ? 1 : 0;
}

}  // namespace quorlan
