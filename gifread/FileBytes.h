// The small reads and moves the readers make on an open file. Each answers
// Done, an end of the file (EndOfFile: damaged, at a place the caller gives
// with Damaged) or a failed read or seek (kReadWriteCannotOpen with the
// system's error), so an unreadable file never passes for a short one.
#ifndef QUORLAN_GIFREAD_FILEBYTES_H
#define QUORLAN_GIFREAD_FILEBYTES_H

#include <stdint.h>

#include "context/Result.h"
#include "platform/FileCalls.h"

namespace quorlan {

// Damaged with neither image nor offset: the reader that knows the image
// gives the whole reason.
inline Result EndOfFile() { return Failed(kReadWriteDamaged); }

inline bool IsEndOfFile(const Result& result) { return result.code == kReadWriteDamaged; }

inline Result FailedCall() { return FailedInFile(kReadWriteCannotOpen); }

inline Result ReadOne(HFILE file, uint8_t* byte) {
    const int32_t got = _lread(file, byte, 1);
    return got == 1 ? Done() : got == 0 ? EndOfFile() : FailedCall();
}

// Done only when all count bytes arrive; an end when fewer do.
inline Result ReadExactly(HFILE file, uint8_t* bytes, int32_t count) {
    const int32_t got = _lread(file, bytes, count);
    return got == count ? Done() : got < 0 ? FailedCall() : EndOfFile();
}

inline Result Move(HFILE file, int32_t bytes) {
    return _llseek(file, bytes, kSeekFromCurrent) == -1 ? FailedCall() : Done();
}

// Passes over data sub-blocks up to and including the zero size byte.
inline Result SkipSubBlocks(HFILE file) {
    uint8_t size = 0;
    do {
        Result result = ReadOne(file, &size);
        if (!result.ok()) return result;
        if (!(result = Move(file, size)).ok()) return result;
    } while (size != 0);
    return Done();
}

}  // namespace quorlan

#endif
