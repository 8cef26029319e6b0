/*
 * Steps a wrapping 32-bit state once per byte and takes bits 16 to 23, which repeat later than the
 * lowest bits.
 */
#include "tests/support/ScrambledBytes.h"

namespace quorlan::testing {

std::vector<uint8_t> ScrambledBytes(uint32_t start, size_t count) {
    std::vector<uint8_t> bytes(count);
    uint32_t state = start;
    for (uint8_t& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

}  // namespace quorlan::testing
