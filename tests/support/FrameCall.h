// The choices a host makes for each frame it appends, and the call that
// appends it with them; the write target and the fault-injection sequences
// make their frames this way.
#ifndef QUORLAN_TESTS_SUPPORT_FRAMECALL_H
#define QUORLAN_TESTS_SUPPORT_FRAMECALL_H

#include <cstdint>
#include <string>

#include "api/Quorlan.h"

namespace quorlan::testing {

struct FrameCall {
    int32_t useGlobalPalette;
    int32_t left;
    int32_t top;
    int32_t delay;
    int32_t transparentIndex;
    int32_t paletteMode;
};

inline int32_t AppendFrame(const std::string& path, ImageSource* picture, const FrameCall& call,
                           const uint8_t* suppliedPalette, ProgressObserver* progress, ReadWriteContext* ctx) {
    return WriteAnimGIFframe(path.c_str(), picture, call.useGlobalPalette, call.left, call.top, call.delay,
                             call.transparentIndex, call.paletteMode, suppliedPalette, progress, ctx);
}

}  // namespace quorlan::testing

#endif
