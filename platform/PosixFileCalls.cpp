// Direct POSIX form of the file calls (to be replaced by the buffered layer).
#include <fcntl.h>
#include <unistd.h>

#include "platform/FileCalls.h"

namespace quorlan {

// Passes each call straight to the kernel, with the descriptor itself as the HFILE, so no bytes
// are held between calls and the position is the descriptor's own.
HFILE _lopen(const char* path, int32_t mode) {
    int flags = mode == kOpenForWriting ? O_WRONLY : O_RDONLY;
    return ::open(path, flags | O_CLOEXEC);
}
HFILE _lcreat(const char* path, int32_t) { return ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); }
int32_t _lread(HFILE file, void* buffer, int32_t bytes) { return static_cast<int32_t>(::read(file, buffer, bytes)); }
int32_t _lwrite(HFILE file, const void* buffer, int32_t bytes) {
    return static_cast<int32_t>(::write(file, buffer, bytes));
}
// The origins 0, 1 and 2 have the values of SEEK_SET, SEEK_CUR and SEEK_END, so they pass through
// untranslated.
int32_t _llseek(HFILE file, int32_t offset, int32_t origin) {
    return static_cast<int32_t>(::lseek(file, offset, origin));
}
HFILE _lclose(HFILE file) { return ::close(file); }
int32_t SetFileLength(HFILE file, int32_t length) { return ::ftruncate(file, length) == 0 ? 1 : 0; }

}  // namespace quorlan
