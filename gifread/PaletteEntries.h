// Colour tables as the host receives them.
#ifndef QUORLAN_GIFREAD_PALETTEENTRIES_H
#define QUORLAN_GIFREAD_PALETTEENTRIES_H

#include <stdint.h>

namespace quorlan {

// Turns tableBytes bytes of red, green, blue triples into 4-byte entries red,
// green, blue, 0, and returns the entries' byte count.
inline int32_t TriplesToEntries(const uint8_t* triples, int32_t tableBytes, uint8_t* entries) {
    int32_t count = tableBytes / 3;
    for (int32_t i = 0; i < count; ++i) {
        entries[4 * i] = triples[3 * i];
        entries[4 * i + 1] = triples[3 * i + 1];
        entries[4 * i + 2] = triples[3 * i + 2];
        entries[4 * i + 3] = 0;
    }
    return count * 4;
}

}  // namespace quorlan

#endif
