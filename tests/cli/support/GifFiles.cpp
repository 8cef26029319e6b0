/*
 * Decodes GIFs for the tests and turns flat colour tables into Colour values, so they compare
 * directly with PNG palettes. A failed decode is reported but still returned.
 */
#include "tests/cli/support/GifFiles.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

namespace quorlan::testing {

DecodedGif DecodeGif(const std::string& path) {
    DecodedGif gif = ReadWithGiflib(path);
    if (!gif.ok) ADD_FAILURE() << path << ": giflib cannot read it: " << GifErrorString(gif.error);
    return gif;
}

std::vector<Colour> ColoursOf(const std::vector<uint8_t>& triples) {
    std::vector<Colour> colours;
    // Only whole triples are converted; one or two left-over bytes are dropped.
    for (size_t i = 0; i + 2 < triples.size(); i += 3) {
        colours.push_back(Colour{triples[i], triples[i + 1], triples[i + 2]});
    }
    return colours;
}

std::vector<Colour> PaletteOf(const DecodedGif& gif, const DecodedFrame& frame) {
    return ColoursOf(frame.localTable.empty() ? gif.globalTable : frame.localTable);
}

}  // namespace quorlan::testing
