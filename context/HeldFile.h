// The whole of a small file that a context read, kept so that later calls on
// the same path read it from memory instead of from the system: each of them
// asks only for the identity the path names then, and a file that is no
// longer the one held (renamed over, replaced, cut short, grown or rewritten)
// is read afresh. At most kHeldFileBytes are kept, whatever the picture's
// size: a larger file is read from the system by every call, so that what a
// context keeps never grows with the file.
#ifndef QUORLAN_CONTEXT_HELDFILE_H
#define QUORLAN_CONTEXT_HELDFILE_H

#include <stdint.h>

#include <memory>

#include "context/FrameDirectory.h"
#include "platform/FileIdentity.h"

namespace quorlan {

constexpr int32_t kHeldFileBytes = 1024 * 1024;

// size 0: nothing is held. identity is the file's as it was opened,
// before its bytes were read, so a change after that open shows as another
// identity.
struct HeldFile {
    char path[kMaxDirectoryPathBytes] = {};
    FileIdentity identity;
    std::unique_ptr<uint8_t[]> bytes;
    int32_t size = 0;
};

}  // namespace quorlan

#endif
