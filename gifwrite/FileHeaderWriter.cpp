#include "gifwrite/FileHeaderWriter.h"

namespace quorlan {

int32_t WriteFileHeader(const char* path, ImageSource* image, int32_t loopCount, int32_t paletteMode, const uint8_t* suppliedPalette, int32_t writeLoopExtension, ReadWriteContext& ctx) { return 0; }

}  // namespace quorlan
