// How far decoded colours are from the ones that went in.
#ifndef QUORLAN_TESTS_CLI_SUPPORT_COLOURERROR_H
#define QUORLAN_TESTS_CLI_SUPPORT_COLOURERROR_H

#include <cstdint>
#include <vector>

#include "tests/cli/support/PngFiles.h"

namespace quorlan::testing {

struct ColourError {
    double mean = 0;  // over every channel of every pixel
    int largest = 0;  // of any one channel
    // How many pixels got the palette entry nearest their colour (or one
    // as near), from 0 to 1.
    double nearestShare = 0;
};

// Indexed pixels (the palette looked up by index) against RGB samples,
// rows from the top, of the same size.
ColourError ErrorOf(const std::vector<uint8_t>& indices, const std::vector<Colour>& palette,
                    const std::vector<uint8_t>& rgb);

}  // namespace quorlan::testing

#endif
