#include "gifread/FrameReader.h"

namespace quorlan {

int32_t ReadAnimGIFframe(const char* path, ImageSink* image, ProgressObserver* progress, ReadWriteContext& ctx) { return 0; }

}  // namespace quorlan
