// Bytes that look random and are the same for the same start.
#ifndef QUORLAN_TESTS_SUPPORT_SCRAMBLEDBYTES_H
#define QUORLAN_TESTS_SUPPORT_SCRAMBLEDBYTES_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorlan::testing {

// count bytes of a linear congruential generator whose state begins at start.
std::vector<uint8_t> ScrambledBytes(uint32_t start, size_t count);

}  // namespace quorlan::testing

#endif
