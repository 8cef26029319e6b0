// Reading a written GIF back to check it: with giflib, an independent
// decoder, where it is built, and with the tests' plain decoder in the cross
// builds (which natively agrees with giflib over the corpus).
#ifndef QUORLAN_TESTS_GIFWRITE_READBACK_H
#define QUORLAN_TESTS_GIFWRITE_READBACK_H

#include <string>

#include "tests/support/DecodedGif.h"

#if defined(QUORLAN_TESTS_WITH_GIFLIB)
#include "tests/support/GiflibReadBack.h"
#else
#include "tests/gifwrite/PlainGifDecoder.h"
#endif

namespace quorlan::testing {

inline DecodedGif ReadBack(const std::string& path) {
#if defined(QUORLAN_TESTS_WITH_GIFLIB)
    return ReadWithGiflib(path);
#else
    return ReadWithPlainDecoder(path);
#endif
}

}  // namespace quorlan::testing

#endif
