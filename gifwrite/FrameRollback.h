// Putting a GIF file back as it ended before a frame was appended, so that a
// failed or cancelled frame leaves every earlier frame complete.
#ifndef QUORLAN_GIFWRITE_FRAMEROLLBACK_H
#define QUORLAN_GIFWRITE_FRAMEROLLBACK_H

#include <stdint.h>

#include "platform/FileCalls.h"

namespace quorlan {

// Once armed, and unless the frame is kept, the destructor cuts the file to
// its length on entry and, when the frame was written over the trailer, puts
// the trailer back. It must leave scope before the file is closed.
class FrameRollback {
public:
    explicit FrameRollback(HFILE file) : file_(file) {}
    FrameRollback(const FrameRollback&) = delete;
    FrameRollback& operator=(const FrameRollback&) = delete;
    ~FrameRollback();

    void Arm(int32_t lengthOnEntry, bool overwritesTrailer);
    void Keep() { armed_ = false; }

private:
    HFILE file_;
    bool armed_ = false;
    int32_t lengthOnEntry_ = 0;
    bool overwritesTrailer_ = false;
};

}  // namespace quorlan

#endif
