// The few primitives the file layer needs from the operating system, on a
// native file (a descriptor or a handle). Each system provides its own
// implementation; nothing above this header knows which one it runs on.
// Offsets and sizes are 32-bit: the library's files are at most 2 GiB.
#ifndef QUORLAN_PLATFORM_OSFILE_H
#define QUORLAN_PLATFORM_OSFILE_H

#include <stdint.h>

#include "platform/FileIdentity.h"

namespace quorlan {

// Wide enough for a POSIX descriptor and for a Win32 handle.
using NativeFile = intptr_t;
constexpr NativeFile kNoNativeFile = -1;

enum class OsOpenMode {
    kReadExisting,   // an existing file, read only
    kWriteExisting,  // an existing file, write only
    kReadWriteExisting,  // an existing file, read and write
    kCreate,         // created or emptied, read and write
};

// A native file open at position 0, or kNoNativeFile. A folder is not a file:
// opening one fails. The file's identity goes to identity, taken before any
// byte is read (known false when the system cannot tell).
NativeFile OsOpen(const char* path, OsOpenMode mode, FileIdentity* identity);
// The identity of the file path names, as OsOpen would take it; false for a
// missing file, a folder, or when the system cannot tell.
bool OsIdentifyPath(const char* path, FileIdentity* identity);
// Bytes read at position (0 at or beyond the end), or -1, in one call that
// needs no seek first. The native position afterwards is unspecified.
int32_t OsReadAt(NativeFile file, int32_t position, void* buffer, int32_t bytes);
// Bytes written at position (fewer when the disk is full), or -1, in one
// call that needs no seek first. The native position afterwards is
// unspecified.
int32_t OsWriteAt(NativeFile file, int32_t position, const void* buffer, int32_t bytes);
// The file's length, or -1 when it cannot be told or is beyond 2 GiB. It
// may move the native position.
int32_t OsLength(NativeFile file);
// Cuts or extends the file to length bytes. The native position afterwards
// is unspecified.
bool OsSetLength(NativeFile file, int32_t length);
bool OsClose(NativeFile file);
// The calling thread's error number of the latest primitive that failed.
int32_t OsLastError();

}  // namespace quorlan

#endif
