// The small reads and moves the header readers make on an open file.
#ifndef QUORLAN_GIFREAD_FILEBYTES_H
#define QUORLAN_GIFREAD_FILEBYTES_H

#include <stdint.h>

#include "platform/FileCalls.h"

namespace quorlan {

inline bool ReadByte(HFILE file, uint8_t* byte) { return _lread(file, byte, 1) == 1; }

// True only when all count bytes arrive.
inline bool ReadExactly(HFILE file, uint8_t* bytes, int32_t count) { return _lread(file, bytes, count) == count; }

inline bool MoveForward(HFILE file, int32_t bytes) { return _llseek(file, bytes, kSeekFromCurrent) != -1; }

}  // namespace quorlan

#endif
