#include "gifwrite/FrameWriter.h"

namespace quorlan {

int32_t WriteAnimGIFframe(const char* path, ImageSource* image, int32_t useGlobalPalette, int32_t left, int32_t top, int32_t delay, int32_t transparentIndex, int32_t paletteMode, const uint8_t* suppliedPalette, ProgressObserver* progress, ReadWriteContext& ctx) { return 0; }

}  // namespace quorlan
