// The frame header export: selects one image of the file as the context's
// frame and gives the host's sink its type, size and palette.
#ifndef QUORLAN_GIFREAD_FRAMEHEADERREADER_H
#define QUORLAN_GIFREAD_FRAMEHEADERREADER_H

#include <stdint.h>

#include "context/ReadWriteContext.h"
#include "context/Result.h"
#include "host/HostInterfaces.h"

namespace quorlan {

// Reports the frame's position, transparent index and delay, then calls
// SetType, SetSize and SetPalette on image, once each, and records the frame
// number, size and packing depth in the context, and in frameVersion the
// file they came from: Done, or why not. When the file is not the version the context's file
// header came from, that header is read again from the file first (and the
// call fails if it no longer reads); a context that never read a file header
// hands out its zeroed palette. frameNumber is set also when the frame is not
// found; the sink then receives no call.
Result ReadFrameHeader(const char* path, int32_t frameIndex, ImageSink* image, int32_t* left, int32_t* top,
                       int32_t* transparentIndex, int32_t* delay, ReadWriteContext& ctx);

}  // namespace quorlan

#endif
