// Handles over native files, with the results of the file calls.
//
// A handle open for reading only holds the whole file as it was at open: a
// file of up to kCopiedFileBytes is read in one go into memory of its size, a
// longer one is mapped. Reads then copy from memory and seeks only count, with
// no system call; the file ends where it ended at open. The layer assumes
// that nobody cuts a file short while it is open for reading here: a mapped
// page the file no longer covers faults when read. A file that cannot be
// mapped is read through a buffer instead, as below.
//
// Every other handle owns a buffer of file bytes taken at open and released
// at close, so reading a file byte by byte or skipping over short stretches
// costs memory accesses, not a system call each. Writes go straight to the
// native file (a short write is reported by the call that made it) and keep
// the buffered bytes up to date. A handle's buffer does not see writes made
// to the same file through another handle.
//
// Handles live in a process-wide table of kMaxOpenFiles slots. Several
// threads may open and close handles at once; each handle is used by one
// thread at a time. A handle value carries its slot and the slot's
// generation, so a closed handle is refused rather than taken for a later
// handle in the same slot.
#ifndef QUORLAN_PLATFORM_BUFFEREDFILE_H
#define QUORLAN_PLATFORM_BUFFEREDFILE_H

#include <stdint.h>

#include "platform/FileCalls.h"

namespace quorlan {

constexpr int32_t kMaxOpenFiles = 1024;
constexpr int32_t kFileBufferBytes = 64 * 1024;
constexpr int32_t kCopiedFileBytes = 64 * 1024;

HFILE OpenBufferedFile(const char* path, int32_t mode);  // as _lopen
HFILE CreateBufferedFile(const char* path);              // as _lcreat
int32_t ReadBufferedFile(HFILE file, void* buffer, int32_t bytes);
int32_t WriteBufferedFile(HFILE file, const void* buffer, int32_t bytes);
int32_t SeekBufferedFile(HFILE file, int32_t offset, int32_t origin);
int32_t SetBufferedFileLength(HFILE file, int32_t length);
HFILE CloseBufferedFile(HFILE file);

}  // namespace quorlan

#endif
