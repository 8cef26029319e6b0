// The file header export: the logical screen, the number of images and the
// looping count, leaving the image type and the global palette in the context.
#ifndef QUORLAN_GIFREAD_FILEHEADERREADER_H
#define QUORLAN_GIFREAD_FILEHEADERREADER_H

#include <stdint.h>

#include "context/ReadWriteContext.h"
#include "context/Result.h"
#include "platform/FileCalls.h"

namespace quorlan {

// Done, or why not: the file cannot be opened or read, is not a GIF, or is
// damaged in its header. imageCount is set also on failure: -1 when the file
// cannot be opened or read or is not a GIF, else the number of complete
// images. On success the context holds imageType and the global colour
// table as 4-byte entries (paletteBytes 0 without one), and headerVersion
// names the file they were read from. fileEnding tells how the file ends
// whenever the count succeeds, also when the call fails after the count.
Result ReadFileHeader(const char* path, int32_t* width, int32_t* height, int32_t* imageCount, int32_t* loopCount,
                      ReadWriteContext& ctx);
// The same on a file the caller opened from path, read from its start; the
// file stays open.
Result ReadFileHeaderFrom(HFILE file, const char* path, int32_t* width, int32_t* height, int32_t* imageCount,
                          int32_t* loopCount, ReadWriteContext& ctx);

}  // namespace quorlan

#endif
