// How many bits GIF's LZW coding gives a run of indices, found by running the
// coder without writing anything: to choose between two ways of writing a
// frame by the smaller result.
#ifndef QUORLAN_CLI_GIF_LZWSIZE_H
#define QUORLAN_CLI_GIF_LZWSIZE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorlan::cli {

// With a clear code when the 4096-entry table is full, as common encoders do.
size_t LzwCodedBits(const std::vector<uint8_t>& indices, int minimumCodeSize);

}  // namespace quorlan::cli

#endif
