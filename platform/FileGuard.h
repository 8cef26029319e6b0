// Closes a file handle when the scope that opened it ends, on every path, or
// earlier for a writer that must know whether the close succeeded.
#ifndef QUORLAN_PLATFORM_FILEGUARD_H
#define QUORLAN_PLATFORM_FILEGUARD_H

#include "platform/FileCalls.h"

namespace quorlan {

class FileGuard {
public:
    explicit FileGuard(HFILE file) : file_(file) {}
    ~FileGuard() {
        if (file_ != kFileError) _lclose(file_);
    }
    FileGuard(const FileGuard&) = delete;
    FileGuard& operator=(const FileGuard&) = delete;

    // Closes the file now; false when the close failed, which may have lost
    // what was written.
    bool Close() {
        const HFILE file = file_;
        file_ = kFileError;
        return _lclose(file) != kFileError;
    }

    HFILE get() const { return file_; }
    bool isOpen() const { return file_ != kFileError; }

private:
    HFILE file_;
};

}  // namespace quorlan

#endif
