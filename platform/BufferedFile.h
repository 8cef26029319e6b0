// Handles over native files, with the results of the file calls.
//
// Each handle serves reads from file bytes it holds in memory, so reading a
// file byte by byte or skipping over short stretches costs memory accesses,
// not a system call each. Opening reads nothing: a handle that goes straight
// to an offset reads from there. Files are read through a buffer
// (kReadBufferBytes, or kFileBufferBytes for a writing handle) taken at open
// and released at close; the first refill reads kFirstReadBytes from the
// handle's position and each one after twice as many as the one before, up
// to the buffer's size, so a handle that reads only a little of a long file
// copies little of it. A reading handle's refill that finds the end of the
// file holds the file from there to its end, and reads and seeks within or
// past those bytes make no system call again: the file ends where it ended
// then (a file read from its start that short is held whole). Each read
// from the native file is one positional call, so a seek costs none. Files
// are read, never mapped, so a file that another process cuts short makes
// reads come up short rather than fault. A handle open for reading takes the
// file's identity at open, before it reads a byte.
//
// Writes are gathered in the handle's buffer while each one follows the one
// before and they fit, so a run of small writes costs one system call per
// kFileBufferBytes; a write of a whole buffer or more goes straight to the
// native file. The held bytes go out when a write does not follow them or
// does not fit, before any read, when the length is set and at a flush or a
// close, and a failure to write them fails that call. A writing handle asks
// the native file for its length once and then keeps it up to date itself.
// A handle's buffer does not see writes made to the same file through
// another handle.
//
// A handle may also stand for bytes of a whole file held in memory by its
// caller: it reads them as a handle of that file would, and makes no system
// call at all.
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
#include "platform/FileIdentity.h"

namespace quorlan {

constexpr int32_t kMaxOpenFiles = 1024;
constexpr int32_t kFileBufferBytes = 64 * 1024;
// Scanning a file from its start for every frame refills a reading buffer
// often; one that stays in a core's cache makes that cheapest.
constexpr int32_t kReadBufferBytes = 256 * 1024;
constexpr int32_t kFirstReadBytes = 32 * 1024;

HFILE OpenBufferedFile(const char* path, int32_t mode);  // as _lopen
HFILE CreateBufferedFile(const char* path);              // as _lcreat
int32_t ReadBufferedFile(HFILE file, void* buffer, int32_t bytes);
int32_t WriteBufferedFile(HFILE file, const void* buffer, int32_t bytes);
int32_t SeekBufferedFile(HFILE file, int32_t offset, int32_t origin);
int32_t SetBufferedFileLength(HFILE file, int32_t length);
int32_t FlushBufferedFile(HFILE file);  // 1, or 0 when held bytes failed to go out
int32_t IdentifyBufferedFile(HFILE file, FileIdentity* identity);  // as IdentifyFile
int32_t ReadWholeBufferedFile(HFILE file, void* buffer, int32_t bytes);  // as ReadWholeFile
HFILE OpenBufferedBytes(const uint8_t* bytes, int32_t size, const FileIdentity& identity);  // as OpenHeldBytes
HFILE CloseBufferedFile(HFILE file);

}  // namespace quorlan

#endif
