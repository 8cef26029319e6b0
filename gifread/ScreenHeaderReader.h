// The start of a GIF file as the file header export reads it: signature,
// logical screen, global colour table, and the looping count of the
// extensions that stand before the first image.
#ifndef QUORLAN_GIFREAD_SCREENHEADERREADER_H
#define QUORLAN_GIFREAD_SCREENHEADERREADER_H

#include <stdint.h>

#include "platform/FileCalls.h"

namespace quorlan {

// Stores the screen's width and height, the image type code its colour table
// size field gives (1, 2 or 4), the global colour table as stored (table holds
// 768 bytes; tableBytes is 0 without one) and the looping count (1 without a
// looping extension). 1 when a byte other than an extension introducer
// follows the leading extensions; 0 when the file is not a GIF or ends
// first. Reads the open file from its position, which the caller has put at
// the file's start.
int32_t ReadScreenHeader(HFILE file, int32_t* width, int32_t* height, int32_t* type, uint8_t* table,
                         int32_t* tableBytes, int32_t* loopCount);

}  // namespace quorlan

#endif
