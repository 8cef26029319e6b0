// Control of the file layer double that the unit tests link in place of the
// real file calls. The double serves every call through the real buffered
// handles, counts the calls of each kind, counts the handles it has open, and
// on request makes one chosen call fail or come up short.
//
// Calls are numbered from 1 per kind, counting every call made since the last
// ResetFileFaults(), including calls that fail. Several faults may be armed
// at once; each applies to one call only. All functions are thread-safe.
#ifndef QUORLAN_TESTS_DOUBLES_FILEFAULTS_H
#define QUORLAN_TESTS_DOUBLES_FILEFAULTS_H

namespace quorlan::testing {

enum class FileCall {
    kOpen,       // _lopen and _lcreat together
    kRead,       // _lread
    kWrite,      // _lwrite
    kSeek,       // _llseek
    kSetLength,  // SetFileLength
    kClose,      // _lclose
    kFlush,      // FlushFile
    kIdentify,   // IdentifyFile
    kIdentifyPath,  // IdentifyPath
    kReadWhole,     // ReadWholeFile
};

// Disarms every fault and sets every call count to 0. Handles still open stay
// open and stay counted by OpenHandleCount().
void ResetFileFaults();

// The n-th call of `kind` fails without touching the file: an open or create
// returns -1 (a create neither makes nor empties the file; OpenHeldBytes
// counts as an open), a read, whole read, write or seek returns -1,
// IdentifyFile, IdentifyPath, SetFileLength and FlushFile return 0 (the
// bytes the handle holds stay held). A failing close still closes the handle
// and then returns -1.
void FailNth(FileCall kind, int n);

// The n-th _lwrite writes only its first min(bytes, asked) bytes and reports
// that many, as on a full disk.
void ShortWriteNth(int n, int bytes);

// The n-th _lread reads only its first min(bytes, asked) bytes and reports
// that many; bytes 0 reads nothing and reports 0, as at the end of the file.
void ShortReadNth(int n, int bytes);

// Calls of `kind` made since the last ResetFileFaults().
int FileCallCount(FileCall kind);

// Handles opened through the double and not yet closed.
int OpenHandleCount();

}  // namespace quorlan::testing

#endif
