// Damaged and hostile files made byte by byte: PNGs whose header promises
// far more than their data holds, and a GIF frame of the largest size whose
// data stays small.
#ifndef QUORLAN_TESTS_CLI_SUPPORT_HOSTILEFILES_H
#define QUORLAN_TESTS_CLI_SUPPORT_HOSTILEFILES_H

#include <cstdint>
#include <string>

#include "tests/support/TestFiles.h"

namespace quorlan::testing {

struct RawPng {
    uint32_t width = 1;
    uint32_t height = 1;
    uint8_t colourType = 2;  // 2 RGB, 3 palette
    Bytes palette;            // PLTE contents, none when empty
    Bytes alphas;             // tRNS contents, none when empty
    Bytes rows;               // filtered rows, compressed into one IDAT
    bool complete = true;     // false: the IDAT is cut short and no IEND follows
};

// The PNG's bytes as given, valid or not, with correct chunk checksums.
Bytes MakeRawPng(const RawPng& png);

// One width x height frame of colour 0 on a 256-colour global table, not
// interlaced unless asked. The image data is a few bytes per 7 million
// pixels: the longest strings the code table builds, repeated.
Bytes MakeConstantGif(uint16_t width, uint16_t height, bool interlaced = false);

}  // namespace quorlan::testing

#endif
