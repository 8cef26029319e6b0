// Beginning a GIF89a file: signature, logical screen descriptor, global colour
// table and, on request, the looping extension.
#ifndef QUORLAN_GIFWRITE_FILEHEADERWRITER_H
#define QUORLAN_GIFWRITE_FILEHEADERWRITER_H

#include <stdint.h>

#include "context/ReadWriteContext.h"
#include "context/Result.h"
#include "host/HostInterfaces.h"

namespace quorlan {

// Creates the file from the picture's type, size and palette (or colours) and
// leaves in ctx the screen size, colour-table bits, image type, global table,
// colour map and a frame count of 0. Refuses, before the file is created, a
// picture wider or taller than 65535 (or negative) and a true-colour picture
// with an unknown palette mode or kPaletteSupplied without a palette; the
// result says why.
Result WriteFileHeader(const char* path, ImageSource* image, int32_t loopCount, int32_t paletteMode,
                       const uint8_t* suppliedPalette, int32_t writeLoopExtension, ReadWriteContext& ctx);

}  // namespace quorlan

#endif
