// Passing over the extensions that stand before the next block of a GIF file.
#ifndef QUORLAN_GIFREAD_EXTENSIONPASS_H
#define QUORLAN_GIFREAD_EXTENSIONPASS_H

#include <stdint.h>

#include "gifread/FileBytes.h"
#include "platform/FileCalls.h"

namespace quorlan {

// Reads extension after extension from the file's position until a byte that
// is not an extension introducer, which goes to next; the file is then just
// after it. With loopCount, an application extension with the looping
// extension's sub-block sizes stores its looping count there; every other
// extension is passed over whole. kDone at that byte, else how the file ended
// or failed first.
Step PassOverExtensions(HFILE file, uint8_t* next, int32_t* loopCount);

}  // namespace quorlan

#endif
