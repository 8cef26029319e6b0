#include "gifread/FrameHeaderReader.h"

namespace quorlan {

int32_t ReadFrameHeader(const char* path, int32_t frameIndex, ImageSink* image, int32_t* left, int32_t* top, int32_t* transparentIndex, int32_t* delay, ReadWriteContext& ctx) { return 0; }

}  // namespace quorlan
