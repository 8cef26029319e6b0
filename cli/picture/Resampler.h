// Resizes a frame with libswscale's bicubic filter, weighted as Mitchell and
// Netravali proposed. The filter works on linear light, not on its sRGB
// coding, so that an edge between two colours blends as light does; and on
// colours weighted by their opacity, so that a transparent pixel lends no
// colour to the opaque pixels beside it.
#ifndef QUORLAN_CLI_PICTURE_RESAMPLER_H
#define QUORLAN_CLI_PICTURE_RESAMPLER_H

#include <cstdint>
#include <string>

#include "cli/image/Picture.h"
#include "cli/picture/PictureSize.h"

namespace quorlan::cli {

// A true-colour picture of the given size, also from an indexed one, since
// the filter makes colours between those it is given. A pixel whose
// resampled opacity is below one half is transparent. Throws a CliError
// naming the picture by `name` when libswscale refuses the sizes or memory
// is short.
Picture Resample(const Picture& picture, PictureSize size, const std::string& name);

// The sRGB coding of 0 to 255 as linear light from 0 to 32767, and back,
// rounded to the nearest coding; light above 32767, which the filter's
// overshoot can make, codes as 255. The filter works on 16 bits, so the
// overshoot of opacity as well as of light is kept, and their ratio holds.
uint16_t LinearFromSrgb(uint8_t coded);
uint8_t SrgbFromLinear(uint16_t light);

}  // namespace quorlan::cli

#endif
