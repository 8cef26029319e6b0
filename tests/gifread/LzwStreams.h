// LZW image data for tests, put together code by code, and its framing in
// data sub-blocks.
#ifndef QUORLAN_TESTS_GIFREAD_LZWSTREAMS_H
#define QUORLAN_TESTS_GIFREAD_LZWSTREAMS_H

#include <cstdint>
#include <vector>

#include "tests/support/TestFiles.h"

namespace quorlan::testing {

using Codes = std::vector<int32_t>;

// The minimum code size byte, then the codes least significant bit first,
// unframed. Each code is as wide as the largest code that may stand at its
// place: the k-th code after a clear code (or after the start) may name the
// entry it defines, clearCode + k, and no code is wider than 12 bits.
Bytes PackCodes(int32_t minCodeSize, const Codes& codes);

// Raw data as PackCodes makes it (or as the corpus .giflzw files hold it):
// its first byte, then the rest in sub-blocks whose sizes cycle through
// blockSizes (the last one takes what is left), then the block terminator.
Bytes FrameSubBlocks(const Bytes& raw, const std::vector<int32_t>& blockSizes);

}  // namespace quorlan::testing

#endif
