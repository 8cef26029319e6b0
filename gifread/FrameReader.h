// Reading the pixels of one frame.
#ifndef QUORLAN_GIFREAD_FRAMEREADER_H
#define QUORLAN_GIFREAD_FRAMEREADER_H

#include <stdint.h>

#include "context/ReadWriteContext.h"
#include "context/Result.h"
#include "host/HostInterfaces.h"

namespace quorlan {

// Hands every row of the frame ReadFrameHeader selected in ctx to the sink,
// packed at ctx.bitsPerPixel and numbered from the bottom, asking progress
// (when given) before each row. Done when every row was delivered, else
// why not; kReadWriteFrameChanged without any host call when the file is not
// the version the frame was selected from.
Result ReadAnimGIFframe(const char* path, ImageSink* image, ProgressObserver* progress, ReadWriteContext& ctx);

}  // namespace quorlan

#endif
