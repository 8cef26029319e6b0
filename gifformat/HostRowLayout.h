// How the host lays out a picture's rows in memory.
#ifndef QUORLAN_GIFFORMAT_HOSTROWLAYOUT_H
#define QUORLAN_GIFFORMAT_HOSTROWLAYOUT_H

#include <stdint.h>

namespace quorlan {

// A host row of bytes takes a whole number of 32-byte units. Computed in 64
// bits, so three bytes a pixel of the widest row cannot overflow.
constexpr int64_t HostRowBytes(int64_t bytes) { return (bytes + 31) / 32 * 32; }

}  // namespace quorlan

#endif
