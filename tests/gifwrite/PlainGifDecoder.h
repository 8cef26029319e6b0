// A small GIF decoder of the tests' own, apart from the library's reader, for
// reading written files back where giflib is not built (the Windows and other
// cross builds). It reads as giflib's DGifSlurp does: the whole file up to the
// trailer, frames de-interlaced, and fails on anything cut short.
#ifndef QUORLAN_TESTS_GIFWRITE_PLAINGIFDECODER_H
#define QUORLAN_TESTS_GIFWRITE_PLAINGIFDECODER_H

#include <string>

#include "tests/support/DecodedGif.h"

namespace quorlan::testing {

// error is 1 when the file cannot be opened, 2 when it is not a whole GIF.
DecodedGif ReadWithPlainDecoder(const std::string& path);

}  // namespace quorlan::testing

#endif
