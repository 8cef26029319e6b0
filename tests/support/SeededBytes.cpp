/*
 * Steps a wrapping 32-bit state once per byte, so a longer run starts with the shorter one's
 * bytes.
 */
#include "tests/support/SeededBytes.h"

namespace quorlan::testing {

std::vector<uint8_t> SeededBytes(uint32_t seed, size_t count) {
    std::vector<uint8_t> bytes(count);
    uint32_t state = seed;
    for (uint8_t& byte : bytes) {
        state = state * 1103515245u + 12345u;
        // The state's low bits repeat soonest (bit 0 just alternates), so bits 16 to 23 are taken.
        byte = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

}  // namespace quorlan::testing
