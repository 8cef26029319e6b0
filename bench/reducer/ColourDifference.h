// How far a reduced picture is from its original: RGB PSNR and the mean
// CIEDE2000 colour difference over all pixels.
#ifndef QUORLAN_BENCH_REDUCER_COLOURDIFFERENCE_H
#define QUORLAN_BENCH_REDUCER_COLOURDIFFERENCE_H

#include <cstdint>

#include "tests/reducer/RgbPicture.h"

namespace quorlan::bench {

struct Lab {
    double lightness, a, b;
};

Lab LabOfSrgb(uint8_t red, uint8_t green, uint8_t blue);  // D65 white
double Ciede2000(const Lab& first, const Lab& second);

struct PictureDifference {
    double psnr;         // dB over the three channels; infinity when equal
    double meanDeltaE;   // CIEDE2000
};

PictureDifference Compare(const testing::RgbPicture& original, const testing::RgbPicture& reduced);

}  // namespace quorlan::bench

#endif
