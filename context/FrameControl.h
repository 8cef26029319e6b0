// What a host needs to composite a frame: the disposal method and the
// transparency flag of the graphic control extension just before the image,
// and whether the image is stored interlaced.
#ifndef QUORLAN_CONTEXT_FRAMECONTROL_H
#define QUORLAN_CONTEXT_FRAMECONTROL_H

#include <stdint.h>

namespace quorlan {

// All 0 for an image without a graphic control extension of its own.
struct FrameControl {
    int32_t disposalMethod = 0;  // the packed byte's 3-bit field, 0 to 7
    int32_t transparencyFlag = 0;
    int32_t hasControlExtension = 0;
    int32_t interlaced = 0;
};

}  // namespace quorlan

#endif
