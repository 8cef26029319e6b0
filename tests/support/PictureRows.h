// Pictures as tests make them: random indices and rows packed the way a host
// picture of each type holds them.
#ifndef QUORLAN_TESTS_SUPPORT_PICTUREROWS_H
#define QUORLAN_TESTS_SUPPORT_PICTUREROWS_H

#include <cstdint>
#include <vector>

namespace quorlan::testing {

// One row of indices packed as a host picture of imageType holds it: 1 bit
// per pixel for type 1, 4 bits for type 2 (leftmost pixel in the most
// significant bits), a byte per pixel otherwise.
std::vector<uint8_t> PackRow(int32_t imageType, const std::vector<uint8_t>& indices);

// width * height indices below colours, top row first; the same variant
// always gives the same indices.
std::vector<uint8_t> RandomIndices(int width, int height, int colours, unsigned variant);

}  // namespace quorlan::testing

#endif
