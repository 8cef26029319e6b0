// The file calls, served by the buffered handles.
#include "platform/FileCalls.h"

#include "platform/BufferedFile.h"
#include "platform/OsFile.h"

namespace quorlan {

// Passes calls on handles to the buffered layer and keeps no state of its own, while the identity
// of a path and the last error number come straight from the system primitives.
HFILE _lopen(const char* path, int32_t mode) { return OpenBufferedFile(path, mode); }
HFILE _lcreat(const char* path, int32_t) { return CreateBufferedFile(path); }
int32_t _lread(HFILE file, void* buffer, int32_t bytes) { return ReadBufferedFile(file, buffer, bytes); }
int32_t _lwrite(HFILE file, const void* buffer, int32_t bytes) { return WriteBufferedFile(file, buffer, bytes); }
int32_t _llseek(HFILE file, int32_t offset, int32_t origin) { return SeekBufferedFile(file, offset, origin); }
HFILE _lclose(HFILE file) { return CloseBufferedFile(file); }
int32_t SetFileLength(HFILE file, int32_t length) { return SetBufferedFileLength(file, length); }
int32_t FlushFile(HFILE file) { return FlushBufferedFile(file); }
int32_t IdentifyFile(HFILE file, FileIdentity* identity) { return IdentifyBufferedFile(file, identity); }
// Looks past the handles' buffers, so bytes a writing handle still holds do not count in the size
// until they are flushed. On 0, identity may be left untouched, so go by the result.
int32_t IdentifyPath(const char* path, FileIdentity* identity) { return OsIdentifyPath(path, identity) ? 1 : 0; }
int32_t ReadWholeFile(HFILE file, void* buffer, int32_t bytes) { return ReadWholeBufferedFile(file, buffer, bytes); }
HFILE OpenHeldBytes(const uint8_t* bytes, int32_t size, const FileIdentity& identity) {
    return OpenBufferedBytes(bytes, size, identity);
}
// Reads the system's current number rather than a saved one, so fetch it before cleaning up:
// closing the file first can replace it.
int32_t LastFileError() { return OsLastError(); }

}  // namespace quorlan
