// Runs for 8-bit codes: for each code, the code of the string that repeats
// its last index once more, and eight times more, so that a run goes on
// without a dictionary probe.
#ifndef QUORLAN_GIFWRITE_LZWRUNS_H
#define QUORLAN_GIFWRITE_LZWRUNS_H

#include <stdint.h>

#include <cstring>

namespace quorlan {

enum : uint16_t { kEncoderNoRunBack = 0xFFFF };

struct LzwRuns {
    // For each code, the hash table entry of the string that repeats its
    // last index, 0 for none. A code's entry is emptied when it is assigned,
    // the single indices' ones at a clear.
    uint32_t once[4096];
    // The same for the string that repeats it eight times more, found by
    // walking back[]: a long run goes on eight indices in one load.
    uint32_t eightTimes[4096];
    // For each code that repeats its prefix's last index, that prefix;
    // kEncoderNoRunBack for the others.
    uint16_t back[4096];
    // Codes from here up to the next code were assigned by rows that do not
    // follow runs, and their entries are emptied only when a row that does
    // comes.
    int32_t knownBelow;
};

// After a clear: the single indices start no run, and every other code's
// entries are emptied when it is assigned.
void ForgetRuns(LzwRuns& runs, int32_t clearCode);

// Before a row that follows runs: empties the entries that rows which did
// not follow them left alone.
void CatchUpRuns(LzwRuns& runs, int32_t nextCode);

// True when more than three in four indices repeat the one before: below
// that, the test for a repeat mispredicts too often to pay.
bool RepeatsMostly(const uint8_t* indices, int32_t count);

// Empties the entries of code, just assigned.
inline void StartRuns(LzwRuns& runs, uint32_t code) {
    runs.once[code] = 0;
    runs.eightTimes[code] = 0;
    runs.back[code] = kEncoderNoRunBack;
}

// Notes code, just assigned to the string prefix + the last index of prefix,
// as its hash table entry `entry`: in once[]
// under prefix, and in eightTimes[] under the string eight such indices
// back, if there is one.
inline void NoteRun(LzwRuns& runs, uint32_t prefix, uint32_t code, uint32_t entry) {
    runs.once[prefix] = entry;
    runs.back[code] = static_cast<uint16_t>(prefix);
    uint32_t back = prefix;
    for (int step = 1; step < 8 && back != kEncoderNoRunBack; ++step) back = runs.back[back];
    if (back != kEncoderNoRunBack) runs.eightTimes[back] = entry;
}

// True when the eight indices from next on all equal index; there are at
// least eight.
inline bool EightRepeat(const uint8_t* next, uint32_t index) {
    uint64_t eight;
    std::memcpy(&eight, next, sizeof eight);
    return eight == index * 0x0101010101010101u;
}

}  // namespace quorlan

#endif
