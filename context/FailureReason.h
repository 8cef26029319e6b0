// Why the last call on a context failed: the code the host reads, with what
// the library knows beyond it at the point of failure. Set only on failure
// paths; the exports clear it on success.
#ifndef QUORLAN_CONTEXT_FAILUREREASON_H
#define QUORLAN_CONTEXT_FAILUREREASON_H

#include <stdint.h>

#include "host/HostInterfaces.h"
#include "platform/FileCalls.h"

namespace quorlan {

// The image a file is damaged in when it ends inside its header.
constexpr int32_t kHeaderImage = -1;

struct FailureReason {
    int32_t code = kReadWriteOk;
    int32_t systemError = 0;  // kReadWriteCannotOpen, kReadWriteCannotWrite
    int32_t image = 0;        // kReadWriteDamaged
    int32_t offset = 0;       // kReadWriteDamaged: where the file was when reading gave up
};

// Each records one reason and returns 0, so a failing path reads
// `return Fail(ctx.failure, ...)`.
inline int32_t Fail(FailureReason& reason, int32_t code) {
    reason = FailureReason{};
    reason.code = code;
    return 0;
}

// Keeps the error number of the file call that just failed.
inline int32_t FailInFile(FailureReason& reason, int32_t code) {
    Fail(reason, code);
    reason.systemError = LastFileError();
    return 0;
}

// An end of the file or broken data inside image (or kHeaderImage).
inline int32_t FailDamaged(FailureReason& reason, HFILE file, int32_t image) {
    Fail(reason, kReadWriteDamaged);
    reason.image = image;
    reason.offset = _llseek(file, 0, kSeekFromCurrent);
    return 0;
}

}  // namespace quorlan

#endif
