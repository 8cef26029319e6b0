// The file calls of the unit tests: the real buffered handles, with the
// counts and faults of FileFaults.h.
#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include "platform/BufferedFile.h"
#include "platform/FileCalls.h"
#include "platform/OsFile.h"
#include "tests/doubles/FileFaults.h"

namespace quorlan::testing {
namespace {

enum class FaultAction { kFail, kShorten };

struct Fault {
    FileCall kind;
    int n;
    FaultAction action;
    int bytes;  // for kShorten
};

// Sizes the count array from the last enumerator, so a kind added to FileCall after kReadWhole
// needs this line changed too.
constexpr int kCallKinds = static_cast<int>(FileCall::kReadWhole) + 1;

// The mutex guards every other member. The counts and armed faults go back to nothing on a reset,
// while openHandles follows real opens and closes only.
struct FaultState {
    std::mutex mutex;
    int counts[kCallKinds] = {};
    int openHandles = 0;
    std::vector<Fault> armed;
};

// Built on first use and shared by the control functions and the file calls.
FaultState& State() {
    static FaultState state;
    return state;
}

// What the current call of `kind` is to do; with no fault armed for it, the
// call goes through unchanged.
struct Verdict {
    bool fail = false;
    bool shorten = false;
    int bytes = 0;
};

// The error number of this thread's latest injected fault, 0 after a call
// that went through: a failure reads as EIO, a short write as a full disk.
thread_local int32_t injectedError = 0;

// Numbers the call and takes out the fault armed for that number, if there is one. With
// FailNth(kRead, 2) after a reset, the first read counts as 1 and passes, the second as 2 and
// fails, the third passes again. The lock is given up on return, so the real file work runs
// outside it.
Verdict Count(FileCall kind) {
    FaultState& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    const int n = ++state.counts[static_cast<int>(kind)];
    Verdict verdict;
    // The number must match exactly and counts from the last reset, not from the arming: a fault
    // armed for call 1 after that call was made never applies.
    auto fault = std::find_if(state.armed.begin(), state.armed.end(),
                              [&](const Fault& f) { return f.kind == kind && f.n == n; });
    if (fault != state.armed.end()) {
        verdict.fail = fault->action == FaultAction::kFail;
        verdict.shorten = fault->action == FaultAction::kShorten;
        verdict.bytes = fault->bytes;
        // The verdict has been copied out by now, as erasing ends the iterator's validity. Removal
        // is what limits a fault to one call.
        state.armed.erase(fault);
    }
    // A shortened read leaves 0, since it stands for the end of the file and not for an error.
    // Every counted call overwrites the value of the one before it on this thread.
    injectedError = verdict.fail ? EIO : verdict.shorten && kind == FileCall::kWrite ? ENOSPC : 0;
    return verdict;
}

void Arm(const Fault& fault) {
    FaultState& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.armed.push_back(fault);
}

void AddOpenHandles(int change) {
    FaultState& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.openHandles += change;
}

// Failed opens are not counted, which matches _lclose taking one off only when the real close
// succeeds.
HFILE CountOpened(HFILE file) {
    if (file != kFileError) AddOpenHandles(1);
    return file;
}

// A read or write of `bytes` as the verdict has it: failed, cut short (a
// cut to 0 moves nothing), or passed on to `transfer` whole.
template <typename Transfer>
int32_t Transferred(const Verdict& verdict, int32_t bytes, Transfer transfer) {
    if (verdict.fail) return kFileError;
    if (!verdict.shorten) return transfer(bytes);
    // Asked for 10 with a cut to 4, this moves 4; asked for 3, it moves 3; a negative cut counts
    // as 0.
    const int32_t count = std::max(0, std::min(bytes, verdict.bytes));
    return count == 0 ? 0 : transfer(count);
}

}  // namespace

void ResetFileFaults() {
    FaultState& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    std::fill(std::begin(state.counts), std::end(state.counts), 0);
    state.armed.clear();
}

void FailNth(FileCall kind, int n) { Arm({kind, n, FaultAction::kFail, 0}); }
void ShortWriteNth(int n, int bytes) { Arm({FileCall::kWrite, n, FaultAction::kShorten, bytes}); }
void ShortReadNth(int n, int bytes) { Arm({FileCall::kRead, n, FaultAction::kShorten, bytes}); }

int FileCallCount(FileCall kind) {
    FaultState& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.counts[static_cast<int>(kind)];
}

int OpenHandleCount() {
    FaultState& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.openHandles;
}

}  // namespace quorlan::testing

namespace quorlan {

using testing::Count;
using testing::FileCall;

HFILE _lopen(const char* path, int32_t mode) {
    if (Count(FileCall::kOpen).fail) return kFileError;
    return testing::CountOpened(OpenBufferedFile(path, mode));
}

// Shares its numbering with _lopen and OpenHeldBytes, so a create that follows one open is call 2
// of kOpen. The second parameter is ignored.
HFILE _lcreat(const char* path, int32_t) {
    if (Count(FileCall::kOpen).fail) return kFileError;
    return testing::CountOpened(CreateBufferedFile(path));
}

int32_t _lread(HFILE file, void* buffer, int32_t bytes) {
    // The call is counted as the argument is evaluated, before the transfer, so a failed read has
    // its number too.
    return testing::Transferred(Count(FileCall::kRead), bytes,
                                [&](int32_t count) { return ReadBufferedFile(file, buffer, count); });
}

int32_t _lwrite(HFILE file, const void* buffer, int32_t bytes) {
    return testing::Transferred(Count(FileCall::kWrite), bytes,
                                [&](int32_t count) { return WriteBufferedFile(file, buffer, count); });
}

int32_t _llseek(HFILE file, int32_t offset, int32_t origin) {
    if (Count(FileCall::kSeek).fail) return kFileError;
    return SeekBufferedFile(file, offset, origin);
}

int32_t SetFileLength(HFILE file, int32_t length) {
    // Failure is 0 here and in the flush and identify calls, unlike the kFileError of the others.
    if (Count(FileCall::kSetLength).fail) return 0;
    return SetBufferedFileLength(file, length);
}

int32_t FlushFile(HFILE file) {
    if (Count(FileCall::kFlush).fail) return 0;
    return FlushBufferedFile(file);
}

int32_t IdentifyFile(HFILE file, FileIdentity* identity) {
    if (Count(FileCall::kIdentify).fail) return 0;
    return IdentifyBufferedFile(file, identity);
}

int32_t IdentifyPath(const char* path, FileIdentity* identity) {
    if (Count(FileCall::kIdentifyPath).fail) return 0;
    // There is no handle to go through, so this asks the operating system layer directly.
    return OsIdentifyPath(path, identity) ? 1 : 0;
}

int32_t ReadWholeFile(HFILE file, void* buffer, int32_t bytes) {
    if (Count(FileCall::kReadWhole).fail) return kFileError;
    return ReadWholeBufferedFile(file, buffer, bytes);
}

HFILE OpenHeldBytes(const uint8_t* bytes, int32_t size, const FileIdentity& identity) {
    if (Count(FileCall::kOpen).fail) return kFileError;
    return testing::CountOpened(OpenBufferedBytes(bytes, size, identity));
}

HFILE _lclose(HFILE file) {
    // The verdict is taken first but applied last: the handle is closed and the open count lowered
    // even when the call then reports failure.
    const bool fail = Count(FileCall::kClose).fail;
    const HFILE closed = CloseBufferedFile(file);
    if (closed == 0) testing::AddOpenHandles(-1);
    return fail ? kFileError : closed;
}

// An injected error takes precedence over the system's own. It must be asked for on the thread
// that made the failing call, before that thread makes another counted call.
int32_t LastFileError() { return testing::injectedError != 0 ? testing::injectedError : OsLastError(); }

}  // namespace quorlan
