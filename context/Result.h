// What an internal call of the library came to: done (kReadWriteOk), or why
// not, with what the library knows beyond the code at the point of failure.
// The readers and writers return one; the exports keep the last in the
// context, where GetReadWriteError finds its code, and answer 1 or 0 from it.
#ifndef QUORLAN_CONTEXT_RESULT_H
#define QUORLAN_CONTEXT_RESULT_H

#include <stdint.h>

#include "host/HostInterfaces.h"
#include "platform/FileCalls.h"

namespace quorlan {

// The image a file is damaged in when it ends inside its header.
constexpr int32_t kHeaderImage = -1;

struct Result {
    int32_t code = kReadWriteOk;
    int32_t systemError = 0;  // kReadWriteCannotOpen, kReadWriteCannotWrite
    int32_t image = 0;        // kReadWriteDamaged
    int32_t offset = 0;       // kReadWriteDamaged: where the file was when reading gave up

    bool ok() const { return code == kReadWriteOk; }
};

inline Result Done() { return Result{}; }

inline Result Failed(int32_t code) {
    Result result;
    result.code = code;
    return result;
}

// With the error number of the file call that just failed.
inline Result FailedInFile(int32_t code) {
    Result result = Failed(code);
    result.systemError = LastFileError();
    return result;
}

// An end of the file or broken data inside image (or kHeaderImage), at the
// file's position.
inline Result Damaged(HFILE file, int32_t image) {
    Result result = Failed(kReadWriteDamaged);
    result.image = image;
    result.offset = _llseek(file, 0, kSeekFromCurrent);
    return result;
}

}  // namespace quorlan

#endif
