#ifndef QUORLAN_GIFWRITE_FILEHEADERWRITER_H
#define QUORLAN_GIFWRITE_FILEHEADERWRITER_H

#include <stdint.h>

#include "api/ReadWriteContext.h"
#include "host/HostInterfaces.h"

namespace quorlan {

int32_t WriteFileHeader(const char* path, ImageSource* image, int32_t loopCount, int32_t paletteMode, const uint8_t* suppliedPalette, int32_t writeLoopExtension, ReadWriteContext& ctx);

}  // namespace quorlan

#endif
