// The native file primitives on a POSIX descriptor.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>

#include "platform/OsFile.h"

namespace quorlan {
namespace {

int Descriptor(NativeFile file) { return static_cast<int>(file); }

void Identify(const struct stat& status, FileIdentity* identity) {
    identity->known = true;
    identity->volume = static_cast<uint64_t>(status.st_dev);
    identity->file = static_cast<uint64_t>(status.st_ino);
    identity->size = static_cast<int64_t>(status.st_size);
    identity->modified = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    identity->changed = static_cast<int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
}

}  // namespace

NativeFile OsOpen(const char* path, OsOpenMode mode, FileIdentity* identity) {
    int flags = O_CLOEXEC;
    switch (mode) {
        case OsOpenMode::kReadExisting: flags |= O_RDONLY; break;
        case OsOpenMode::kWriteExisting: flags |= O_WRONLY; break;
        case OsOpenMode::kReadWriteExisting: flags |= O_RDWR; break;
        case OsOpenMode::kCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    int fd;
    do {
        fd = ::open(path, flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return kNoNativeFile;
    // A folder does not open for writing (EISDIR), and only the readers ask
    // for a file's identity. A folder opens for reading but is not a file.
    if (mode != OsOpenMode::kReadExisting) return fd;
    struct stat status;
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        ::close(fd);
        return kNoNativeFile;
    }
    Identify(status, identity);
    return fd;
}

bool OsIdentifyPath(const char* path, FileIdentity* identity) {
    struct stat status;
    if (::stat(path, &status) != 0 || S_ISDIR(status.st_mode)) return false;
    Identify(status, identity);
    return true;
}

int32_t OsReadAt(NativeFile file, int32_t position, void* buffer, int32_t bytes) {
    ssize_t got;
    do {
        got = ::pread(Descriptor(file), buffer, static_cast<size_t>(bytes), static_cast<off_t>(position));
    } while (got < 0 && errno == EINTR);
    return static_cast<int32_t>(got);
}

int32_t OsWriteAt(NativeFile file, int32_t position, const void* buffer, int32_t bytes) {
    ssize_t put;
    do {
        put = ::pwrite(Descriptor(file), buffer, static_cast<size_t>(bytes), static_cast<off_t>(position));
    } while (put < 0 && errno == EINTR);
    return static_cast<int32_t>(put);
}

// A seek to the end is a lighter call than fstat, which fills a whole stat
// record; every frame written asks once.
int32_t OsLength(NativeFile file) {
    const off_t end = ::lseek(Descriptor(file), 0, SEEK_END);
    if (end < 0 || end > std::numeric_limits<int32_t>::max()) return -1;
    return static_cast<int32_t>(end);
}

bool OsSetLength(NativeFile file, int32_t length) {
    int result;
    do {
        result = ::ftruncate(Descriptor(file), length);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool OsClose(NativeFile file) { return ::close(Descriptor(file)) == 0; }

int32_t OsLastError() { return errno; }

}  // namespace quorlan
