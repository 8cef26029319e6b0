// What a host needs to composite a frame: the disposal method and the
// transparency flag of the graphic control extension just before the image,
// and whether the image is stored interlaced.
#ifndef QUORLAN_CONTEXT_FRAMECONTROL_H
#define QUORLAN_CONTEXT_FRAMECONTROL_H

#include <stdint.h>

namespace quorlan {

// All 0 or false for an image without a graphic control extension of its own.
struct FrameControl {
    int32_t disposalMethod = 0;  // the packed byte's 3-bit field, 0 to 7
    bool transparencyFlag = false;
    bool hasControlExtension = false;
    bool interlaced = false;
};

}  // namespace quorlan

#endif
