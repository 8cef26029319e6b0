// GIF files read back with giflib (through the writer tests' reader), with
// their colour tables as colours.
#ifndef QUORLAN_TESTS_CLI_SUPPORT_GIFFILES_H
#define QUORLAN_TESTS_CLI_SUPPORT_GIFFILES_H

#include <string>
#include <vector>

#include "tests/cli/support/PngFiles.h"
#include "tests/support/GiflibReadBack.h"

namespace quorlan::testing {

// Fails the running test when giflib cannot read the whole file.
DecodedGif DecodeGif(const std::string& path);

std::vector<Colour> ColoursOf(const std::vector<uint8_t>& triples);
// The frame's local colour table, or else the global one.
std::vector<Colour> PaletteOf(const DecodedGif& gif, const DecodedFrame& frame);

}  // namespace quorlan::testing

#endif
