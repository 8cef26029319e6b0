// An open file handle that is closed when it leaves scope.
#ifndef QUORLAN_GIFWRITE_SCOPEDFILE_H
#define QUORLAN_GIFWRITE_SCOPEDFILE_H

#include "platform/FileCalls.h"

namespace quorlan {

class ScopedFile {
public:
    explicit ScopedFile(HFILE file) : file_(file) {}
    ScopedFile(const ScopedFile&) = delete;
    ScopedFile& operator=(const ScopedFile&) = delete;
    ~ScopedFile() {
        if (file_ != kFileError) _lclose(file_);
    }

    bool IsOpen() const { return file_ != kFileError; }
    HFILE Handle() const { return file_; }

private:
    HFILE file_;
};

}  // namespace quorlan

#endif
