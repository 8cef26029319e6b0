// The LZW encoder of one frame: variable-width codes, least significant bit
// first, cut into data sub-blocks of at most 255 bytes, then the block
// terminator and the trailer.
#ifndef QUORLAN_GIFWRITE_LZWENCODER_H
#define QUORLAN_GIFWRITE_LZWENCODER_H

#include <stdint.h>

#include <memory>

#include "platform/FileCalls.h"

namespace quorlan {

// A power of two, so that a home slot is the top bits of a product and the
// next slot a mask away. Fewer than 4096 strings between clears keep the
// table under half full, so most probes end at the first or second slot.
enum : int32_t { kEncoderHashSlotBits = 13, kEncoderHashSlots = 1 << kEncoderHashSlotBits };
// Codes with 2 or 4 index bits find a string's code directly: one entry for
// each code and index.
enum : int32_t {
    kEncoderDirectIndexBits = 4,
    kEncoderDirectEntries = 4096 << kEncoderDirectIndexBits,
    kEncoderLongestPureRun = 256,
};
enum : uint16_t { kEncoderNoRunBack = 0xFFFF };

// 8-bit codes, once strings of two indices or more on average have filled
// the code space: the code of the string prefix + index at prefix << 8 |
// index. An entry counts only when its code has been assigned since the last
// clear and that code's key is prefix and index, so entries left from before
// a clear need no emptying.
enum : int32_t { kEncoderWideEntries = 4096 << 8 };

// A quadSteps[] entry: the code in the low bits, the count of indices
// taken from here up.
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

// One record per frame, taken from the heap by the frame writer; StartImageData
// sets every field it reads, so the record needs no zero fill.
struct LzwEncoder {
    HFILE file;
    int32_t minCodeSize;  // 2, 4 or 8
    int32_t clearCode;    // 1 << minCodeSize
    int32_t endCode;      // clearCode + 1
    int32_t nextCode;     // code the next new string receives, at most 4094
    int32_t codeWidth;    // minCodeSize + 1 up to 12
    int32_t codeLimit;    // 1 << codeWidth
    int32_t prefix;       // code of the string matched so far; 4097 before the first index
    int32_t bitCount;     // pending bits in bitBuffer, 0 to 7 between codes
    uint32_t bitBuffer;   // bit 0 goes out next
    uint8_t block[256];   // block[0] is the sub-block's count, then its data
    // 8-bit codes: codes from here up to nextCode were assigned by rows that
    // do not follow runs, and their run entries are emptied only when a row
    // that does comes.
    int32_t runsKnownBelow;
    // 8-bit codes through the hash: the indices EncodeRow has been given, and
    // how many of them preceded the last clear code.
    int64_t indicesTaken;
    int64_t clearedAt;
    union {
        struct {
            // 8-bit codes: key << 12 | code; all-ones key marks an empty slot.
            uint32_t hashTable[kEncoderHashSlots];
            // For each code, the entry of the string that repeats its last
            // index, 0 for none: runs go on without a hash probe. A code's
            // entry is emptied when it is assigned, the single indices' ones
            // at a clear.
            uint32_t runs[4096];
            // The same for the string that repeats it eight times more,
            // found by walking runBack: a long run goes on eight indices in
            // one load.
            uint32_t runsOfEight[4096];
            // For each code that repeats its prefix's last index, that
            // prefix; kEncoderNoRunBack for the others.
            uint16_t runBack[4096];
        };
        // 8-bit codes through wideChildren: each assigned code's prefix << 8 |
        // index; the clear and end codes' keys match no string.
        uint32_t codeKeys[4096];
        struct {
            // 2- and 4-bit codes: the code of the string prefix + index at
            // prefix << minCodeSize | index, 0 for none. A code's entries
            // are emptied when it is assigned, the single indices' ones at a
            // clear.
            uint16_t children[kEncoderDirectEntries];
            // For each index, the codes of the strings that repeat it 1 to
            // runLengths[index] times, so a run is matched in one step.
            uint16_t pureRuns[1 << kEncoderDirectIndexBits][kEncoderLongestPureRun + 1];
            uint16_t runLengths[1 << kEncoderDirectIndexBits];
            // pureRuns[index][runLengths[index]], so that a new code is
            // tested for going on with a run in one load.
            uint16_t longestRuns[1 << kEncoderDirectIndexBits];
            // 2-bit codes: at prefix << 4 | a << 3 | b << 2 | c << 1 | d,
            // for indices a to d below 2, the longest stored string that
            // prefix + a + b + c + d starts with: its code, and in the top
            // bits how many of the four it takes. Two-colour rows go on four
            // indices per load, and a load that takes fewer ends the string.
            // A code's entries are set to itself when it is assigned, the
            // single indices' ones at a clear.
            uint16_t quadSteps[4096 << 4];
            // 2-bit codes: where each assigned code's string stands among
            // those it goes on from, for entering it in quadSteps[].
            EncoderLineage lineages[4096];
        };
    };
    // Taken at a clear of 8-bit codes that follows long strings, and kept
    // while the record lives.
    std::unique_ptr<uint16_t[]> wideChildren;
    // Set when wideChildren could not be taken, which tells a failed row from
    // a failed write.
    bool outOfMemory = false;
};

// Sets up the code space and emits the leading clear code; writes nothing yet.
void StartImageData(LzwEncoder& encoder, HFILE file, int32_t minCodeSize);
// Codes count indices, each below clearCode; strings run on across rows.
// 1, or 0 on a short write or when memory runs out (outOfMemory set).
int32_t EncodeRow(LzwEncoder& encoder, const uint8_t* indices, int32_t count);
// Emits the string in progress and the end code, then writes the last
// sub-block, the block terminator and the trailer. 1, or 0 on a short write.
int32_t FinishImageData(LzwEncoder& encoder);

}  // namespace quorlan

#endif
