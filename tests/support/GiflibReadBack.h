// Reading a GIF file back with giflib, an independent decoder, into plain
// values that tests compare with what they wrote.
#ifndef QUORLAN_TESTS_SUPPORT_GIFLIBREADBACK_H
#define QUORLAN_TESTS_SUPPORT_GIFLIBREADBACK_H

#include <string>

#include "tests/support/DecodedGif.h"

namespace quorlan::testing {

DecodedGif ReadWithGiflib(const std::string& path);

}  // namespace quorlan::testing

#endif
