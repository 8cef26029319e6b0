// Putting the fixed-size blocks of a GIF file together and writing them.
#ifndef QUORLAN_GIFWRITE_BYTEOUTPUT_H
#define QUORLAN_GIFWRITE_BYTEOUTPUT_H

#include <stdint.h>

#include "platform/FileCalls.h"

namespace quorlan {

// Stores the low 16 bits of value at out, least significant byte first.
inline void StoreLittleEndian16(uint8_t* out, int32_t value) {
    out[0] = static_cast<uint8_t>(value & 0xFF);
    out[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// True when all bytes were written; a short write or an error is false.
inline bool WriteAll(HFILE file, const void* bytes, int32_t count) { return _lwrite(file, bytes, count) == count; }

}  // namespace quorlan

#endif
