// The small reads and moves the readers make on an open file. Each tells a
// failed read or seek apart from the end of the file, so an unreadable file
// never passes for a short one.
#ifndef QUORLAN_GIFREAD_FILEBYTES_H
#define QUORLAN_GIFREAD_FILEBYTES_H

#include <stdint.h>

#include "platform/FileCalls.h"

namespace quorlan {

enum class Step { kDone, kEnd, kError };

inline Step ReadOne(HFILE file, uint8_t* byte) {
    const int32_t got = _lread(file, byte, 1);
    return got == 1 ? Step::kDone : got == 0 ? Step::kEnd : Step::kError;
}

// kDone only when all count bytes arrive; kEnd when fewer do.
inline Step ReadExactly(HFILE file, uint8_t* bytes, int32_t count) {
    const int32_t got = _lread(file, bytes, count);
    return got == count ? Step::kDone : got < 0 ? Step::kError : Step::kEnd;
}

inline Step Move(HFILE file, int32_t bytes) {
    return _llseek(file, bytes, kSeekFromCurrent) == -1 ? Step::kError : Step::kDone;
}

// Passes over data sub-blocks up to and including the zero size byte.
inline Step SkipSubBlocks(HFILE file) {
    uint8_t size = 0;
    do {
        const Step step = ReadOne(file, &size);
        if (step != Step::kDone) return step;
        if (Move(file, size) != Step::kDone) return Step::kError;
    } while (size != 0);
    return Step::kDone;
}

}  // namespace quorlan

#endif
