// The file calls the library makes, with the exact semantics of the Windows
// calls of the same names. This layer is the only code that touches the
// operating system's files; tests replace it at link time.
#ifndef QUORLAN_PLATFORM_FILECALLS_H
#define QUORLAN_PLATFORM_FILECALLS_H

#include <stdint.h>

#include "platform/FileIdentity.h"

namespace quorlan {

using HFILE = int32_t;
constexpr HFILE kFileError = -1;

enum : int32_t { kOpenForReading = 0, kOpenForWriting = 1, kOpenForReadWrite = 2 };
enum : int32_t { kSeekFromStart = 0, kSeekFromCurrent = 1, kSeekFromEnd = 2 };

// Opens an existing file at position 0: mode 0 for reading, 1 for writing
// only, 2 for reading and writing; any other mode, a missing file or a folder
// fails.
HFILE _lopen(const char* path, int32_t mode);
// Creates a file, or empties an existing one, open for reading and writing.
// The attribute is not used: every file is created as an ordinary one.
HFILE _lcreat(const char* path, int32_t attribute);
// Bytes read (0 at or beyond the end), or -1 on error, e.g. a handle not
// open for reading.
int32_t _lread(HFILE file, void* buffer, int32_t bytes);
// Bytes written, or -1 on error; fewer than asked means the disk is full.
// Bytes held for a later flush count as written: the flush reports them.
int32_t _lwrite(HFILE file, const void* buffer, int32_t bytes);
// Moves relative to the start, the current position or the end; a position
// beyond the end is allowed. Returns the new position, or -1 (a negative
// position, an unknown origin) with the position unchanged.
int32_t _llseek(HFILE file, int32_t offset, int32_t origin);
// Returns 0, or -1 for a handle that is not open or whose held bytes failed
// to go out (the handle is closed all the same).
HFILE _lclose(HFILE file);
// Cuts (or extends) a file open for writing to length bytes, leaving the
// position alone; 1 on success, 0 on failure.
// The frame writer uses it to put a file back as it was after a failed frame.
int32_t SetFileLength(HFILE file, int32_t length);
// _lwrite may hold a handle's latest bytes in memory; this writes them out.
// 1 when all of them reached the file (or none were held), 0 when they did
// not, as on a full disk; they are given up either way, and a later read,
// length change or close fails the same way when held bytes fail to go out.
int32_t FlushFile(HFILE file);
// The identity of a file open for reading as it was when the handle was
// opened, before any of its bytes were read; 1 on success, 0 when the handle
// is not open for reading or the system could not tell.
// The readers use it to know the file they scanned before.
int32_t IdentifyFile(HFILE file, FileIdentity* identity);
// The identity of the file that path names now, the same as IdentifyFile
// gives for a handle opened on it then; 1, or 0 when the path names no file
// (or a folder) or the system could not tell. No byte of the file is read,
// and nothing stays open.
// The readers use it to know whether bytes they keep still are that file.
int32_t IdentifyPath(const char* path, FileIdentity* identity);
// Reads the first bytes of a file open for reading into buffer, whatever the
// handle's position, which stays as it was: from the bytes the handle holds
// when it holds them all. bytes when all of them came, -1 otherwise.
int32_t ReadWholeFile(HFILE file, void* buffer, int32_t bytes);
// A handle open for reading over bytes in memory that are the whole of a
// file of that identity: reads, seeks and IdentifyFile answer as on a handle
// of that file, and no call reaches the system. The bytes are borrowed and
// must outlive the handle. -1 when no handle is free.
HFILE OpenHeldBytes(const uint8_t* bytes, int32_t size, const FileIdentity& identity);
// The system's error number (errno, or GetLastError on Windows) of the
// calling thread's latest file call that the system failed; meaningful only
// right after a call above failed. A disk that fills reports its own number.
int32_t LastFileError();

}  // namespace quorlan

#endif
