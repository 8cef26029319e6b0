// Bytes that look random and are the same for the same seed.
#ifndef QUORLAN_TESTS_SUPPORT_SEEDEDBYTES_H
#define QUORLAN_TESTS_SUPPORT_SEEDEDBYTES_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorlan::testing {

// count bytes of a linear congruential generator started from seed.
std::vector<uint8_t> SeededBytes(uint32_t seed, size_t count);

}  // namespace quorlan::testing

#endif
