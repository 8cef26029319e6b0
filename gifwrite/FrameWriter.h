// Appending one frame to a GIF89a file begun by WriteFileHeader.
#ifndef QUORLAN_GIFWRITE_FRAMEWRITER_H
#define QUORLAN_GIFWRITE_FRAMEWRITER_H

#include <stdint.h>

#include "context/ReadWriteContext.h"
#include "context/Result.h"
#include "host/HostInterfaces.h"

namespace quorlan {

// Writes the graphic control extension, the image descriptor, an optional
// local colour table and the frame's rows, and ends the file with the
// trailer; from the second frame on it writes over the previous trailer.
// Refuses, before writing anything, a later frame for a file whose last byte
// is not a trailer, a frame whose type differs from the file's, one wider
// than the logical screen or taller than 65535 (or negative), and a
// true-colour frame with a local table and an unknown palette mode or
// kPaletteSupplied without a palette. After a failure or a cancel the file is put back as it was on
// entry and ctx.frameNumber is unchanged; the result says why.
Result WriteAnimGIFframe(const char* path, ImageSource* image, int32_t useGlobalPalette, int32_t left,
                         int32_t top, int32_t delay, int32_t transparentIndex, int32_t paletteMode,
                         const uint8_t* suppliedPalette, ProgressObserver* progress, ReadWriteContext& ctx);

}  // namespace quorlan

#endif
