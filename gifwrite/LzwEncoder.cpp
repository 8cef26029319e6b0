#include "gifwrite/LzwEncoder.h"

#include <algorithm>

#include "checks/InvariantCheck.h"
#include "gifformat/GifLayout.h"

namespace quorlan {
namespace {

constexpr uint32_t kNoPrefix = 4097;             // no index taken yet
constexpr uint32_t kCodeSpaceEnd = gif::kLargestCode;  // never assigned: reaching it forces a clear
constexpr uint32_t kFullSubBlock = gif::kMaxSubBlockBytes;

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

// What a short write of the image data comes to, with the file call's error.
Result ShortWrite() { return FailedInFile(kReadWriteCannotWrite); }

// A full sub-block goes out only when the byte after it arrives, so the block
// terminator never follows an empty sub-block. False on a short write.
bool AppendDataByte(LzwEncoder& encoder, uint8_t byte) {
    if (encoder.block[0] == kFullSubBlock) {
        if (_lwrite(encoder.file, encoder.block, kFullSubBlock + 1) != kFullSubBlock + 1) return false;
        encoder.block[0] = 0;
    }
    encoder.block[++encoder.block[0]] = byte;
    return true;
}

// Adds a code at the current width, byte by byte. False on a short write.
bool AppendCode(LzwEncoder& encoder, uint32_t code) {
    encoder.bitBuffer |= code << encoder.bitCount;
    encoder.bitCount += encoder.codeWidth;
    for (; encoder.bitCount >= 8; encoder.bitCount -= 8, encoder.bitBuffer >>= 8)
        if (!AppendDataByte(encoder, static_cast<uint8_t>(encoder.bitBuffer))) return false;
    return true;
}

// Emits a code at the current width; the width grows afterwards, once the
// code about to be assigned no longer fits, which is when a decoder widens.
// False on a short write.
bool EmitCode(LzwEncoder& encoder, uint32_t code) {
    if (!AppendCode(encoder, code)) return false;
    if (encoder.nextCode >= encoder.codeLimit) {
        ++encoder.codeWidth;
        encoder.codeLimit = 1 << encoder.codeWidth;
    }
    return true;
}

// The frame writer's 2- and 4-bit codes; other sizes go through the hash.
bool FindsCodesDirectly(const LzwEncoder& encoder) { return encoder.minCodeSize == 2 || encoder.minCodeSize == 4; }

// The code space after a clear code: no strings, the narrowest codes. The
// hash table is emptied whole; the other tables empty only the single
// indices' entries, every other code's being emptied when it is assigned.
void ResetCodeSpace(LzwEncoder& encoder) {
    encoder.nextCode = encoder.endCode + 1;
    encoder.codeWidth = encoder.minCodeSize + 1;
    encoder.codeLimit = 1 << encoder.codeWidth;
    if (FindsCodesDirectly(encoder)) {
        EmptyDirectDictionary(encoder.direct, encoder.minCodeSize);
        if (encoder.minCodeSize == 2) EmptyPairSteps(encoder.pairs);
    } else {
        EmptyHashDictionary(encoder.hashed);
        ForgetRuns(encoder.runs, encoder.clearCode);
    }
}

// What became of the string that ended: stored under nextCode, dropped at a
// clear, or lost to a short write.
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

// Codes with 2 or 4 index bits through the direct dictionary. Indices are
// masked to the code size, so a stray one cannot reach outside the table.
// With kJumpRuns a string that starts at a single index goes along the run
// of it that follows in one step, as far as the strings of that run reach;
// on rows where runs are short that costs more than it saves. Both keep the
// pure runs up to date, and with 2-bit codes the four-index steps: kPairs,
// for rows of indices below 2, follows them.
template <uint32_t kIndexBits, bool kJumpRuns, bool kPairs>
Result EncodeRowDirectly(LzwEncoder& encoder, const uint8_t* next, const uint8_t* const end) {
    constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
    LzwDirectDictionary& direct = encoder.direct;
    CodingState state = TakeState(encoder);
    if (state.prefix == kNoPrefix) state.prefix = *next++ & kIndexMask;
    uint32_t codeSpaceTurn = CodeSpaceTurn(state.codeWidth);
    for (;;) {
        if (kJumpRuns && state.prefix <= kIndexMask) {
            const uint32_t index = state.prefix;
            const uint32_t length = 1 + RunLength(next, end, index, direct.runLengths[index] - 1u);
            QUORLAN_CHECK(length <= kEncoderLongestPureRun);
            state.prefix = direct.pureRuns[index][length];
            next += length - 1;
        }
        next = kPairs ? FollowPairs(encoder.pairs, direct.children, &state.prefix, next, end)
                      : FollowStrings<kIndexBits>(direct.children, &state.prefix, next, end);
        if (next == end) break;
        const uint32_t index = *next++ & kIndexMask;
        const uint32_t entry = state.prefix << kIndexBits | index;
        const EndedString ended = EndString(encoder, state, codeSpaceTurn, state.prefix, index);
        if (ended == EndedString::kFailed) return ShortWrite();
        if (ended == EndedString::kDropped) continue;
        AddDirectString<kIndexBits>(direct, entry, index, state.nextCode);
        if (kIndexBits == 2) NotePair(encoder.pairs, state.nextCode, entry);
        ++state.nextCode;
    }
    PutBackState(encoder, state);
    return Done();
}

// Rows under kShortRow indices with 2- or 4-bit codes, such as the rows of a
// picture one pixel wide. They mostly go on with the string in progress, so
// that string is followed first, and the coding state is taken only when it
// ends in the row.
template <uint32_t kIndexBits>
Result EncodeShortRow(LzwEncoder& encoder, const uint8_t* next, const uint8_t* const end) {
    if (encoder.prefix != static_cast<int32_t>(kNoPrefix)) {
        uint32_t prefix = static_cast<uint32_t>(encoder.prefix);
        next = FollowStrings<kIndexBits>(encoder.direct.children, &prefix, next, end);
        encoder.prefix = static_cast<int32_t>(prefix);
        if (next == end) return Done();
    }
    return EncodeRowDirectly<kIndexBits, false, false>(encoder, next, end);
}

// 8-bit codes through the hash. With kFollowRuns an index that repeats the
// last one first tries the runs, a single load each; on rows where repeats
// are rare that test would mostly mispredict, so they go without it, and
// leave their strings out of the runs: a string not noted there is found
// through the table instead.
template <bool kFollowRuns>
Result EncodeRowHashed(LzwEncoder& encoder, const uint8_t* next, const uint8_t* const end) {
    uint32_t* const table = encoder.hashed.slots;
    LzwRuns& runs = encoder.runs;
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
        if (kFollowRuns && repeats && runs.once[state.prefix & kCodeMask] != 0) {
            const uint32_t code = state.prefix & kCodeMask;
            if (end - next >= 7 && runs.eightTimes[code] != 0 && EightRepeat(next - 1, index)) {
                state.prefix = runs.eightTimes[code];
                next += 7;
                continue;
            }
            state.prefix = runs.once[code];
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
        if (ended == EndedString::kFailed) return ShortWrite();
        if (ended == EndedString::kDropped) continue;
        // Fewer strings than slots, so every probe meets an empty slot.
        QUORLAN_CHECK(state.nextCode < kEncoderHashSlots);
        table[slot] = keyBits | state.nextCode;
        if (kFollowRuns) {
            StartRuns(runs, state.nextCode);
            if (repeats) NoteRun(runs, keyBits >> 20, state.nextCode, keyBits | state.nextCode);
        }
        ++state.nextCode;
    }
    // The string in progress runs on into the next row.
    state.prefix &= kCodeMask;
    PutBackState(encoder, state);
    if (kFollowRuns) runs.knownBelow = encoder.nextCode;
    return Done();
}

constexpr int32_t kShortRow = 8;

}  // namespace

void StartImageData(LzwEncoder& encoder, HFILE file, int32_t minCodeSize) {
    encoder.file = file;
    encoder.minCodeSize = minCodeSize;
    encoder.clearCode = 1 << minCodeSize;
    encoder.endCode = encoder.clearCode + 1;
    encoder.prefix = kNoPrefix;
    encoder.bitCount = 0;
    encoder.bitBuffer = 0;
    encoder.block[0] = 0;
    ResetCodeSpace(encoder);
    // Cannot fail: a single code never fills a sub-block.
    EmitCode(encoder, static_cast<uint32_t>(encoder.clearCode));
}

Result EncodeRow(LzwEncoder& encoder, const uint8_t* indices, int32_t count) {
    if (count <= 0) return Done();
    const uint8_t* const end = indices + count;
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
    if (repeatsMostly) CatchUpRuns(encoder.runs, encoder.nextCode);
    return repeatsMostly ? EncodeRowHashed<true>(encoder, indices, end) : EncodeRowHashed<false>(encoder, indices, end);
}

Result FinishImageData(LzwEncoder& encoder) {
    // A frame without pixels holds just the clear code and the end code.
    if (encoder.prefix != static_cast<int32_t>(kNoPrefix) && !EmitCode(encoder, static_cast<uint32_t>(encoder.prefix)))
        return ShortWrite();
    if (!EmitCode(encoder, static_cast<uint32_t>(encoder.endCode))) return ShortWrite();
    if (encoder.bitCount > 0 && !AppendDataByte(encoder, static_cast<uint8_t>(encoder.bitBuffer))) return ShortWrite();
    encoder.bitBuffer = 0;
    encoder.bitCount = 0;
    const int32_t lastBlockBytes = encoder.block[0] + 1;
    if (encoder.block[0] > 0 && _lwrite(encoder.file, encoder.block, lastBlockBytes) != lastBlockBytes)
        return ShortWrite();
    static constexpr uint8_t kTerminatorAndTrailer[2] = {gif::kBlockTerminator, gif::kTrailer};
    return _lwrite(encoder.file, kTerminatorAndTrailer, 2) == 2 ? Done() : ShortWrite();
}

}  // namespace quorlan
