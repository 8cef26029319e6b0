// Writing the blocks of a GIF file once they are put together.
#ifndef QUORLAN_GIFWRITE_BYTEOUTPUT_H
#define QUORLAN_GIFWRITE_BYTEOUTPUT_H

#include <stdint.h>

#include "platform/FileCalls.h"

namespace quorlan {

// True when all bytes were written; a short write or an error is false.
inline bool WriteAll(HFILE file, const void* bytes, int32_t count) { return _lwrite(file, bytes, count) == count; }

}  // namespace quorlan

#endif
