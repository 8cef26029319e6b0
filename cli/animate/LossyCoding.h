// Lossy LZW: a frame's indices rewritten so that the GIF coder finds longer
// strings in its dictionary. While a string is extended, the next pixel may
// take the index that continues a string already in the dictionary when that
// index's colour lies close enough to its own. The result is ordinary indices
// that the library codes losslessly; the coder modelled here only decides
// what is worth rewriting, so a coder that differs loses some of the gain,
// never correctness.
#ifndef QUORLAN_CLI_ANIMATE_LOSSYCODING_H
#define QUORLAN_CLI_ANIMATE_LOSSYCODING_H

#include <cstdint>
#include <vector>

#include "cli/image/Palette.h"

namespace quorlan::cli {

// How far, in RGB distance (the square root of the summed squares of the
// channels' differences), a pixel's colour may move at a lossiness of 1 to 200.
int32_t LossyColourError(int32_t lossiness);

class LossyCoder {
public:
    // 0 leaves every index as it is.
    explicit LossyCoder(int32_t lossiness);

    // Rewrites the indices of a frame of the given depth on the palette:
    // every pixel's colour stays within LossyColourError of its own, pixels
    // of the transparent index (or -1) keep it, and no other pixel takes it.
    void Apply(std::vector<uint8_t>& indices, const Palette& palette, int32_t transparentIndex, int bits);

private:
    void MeasurePalette(const Palette& palette);
    uint16_t Continuation(uint16_t code, uint8_t index, int32_t transparentIndex) const;

    int32_t limit_;  // the largest squared distance a pixel may move
    Palette measured_;
    std::vector<int32_t> distances_;  // squared, between every two indices
    // The dictionary as a tree: each code's first longer string, the next
    // string of the same prefix, and the index that ends it.
    std::vector<uint16_t> firstChild_;
    std::vector<uint16_t> nextSibling_;
    std::vector<uint8_t> last_;
};

}  // namespace quorlan::cli

#endif
