// Steadies the still areas of an animation before its colours are reduced:
// a pixel whose colour lies within a small distance of what the last frame
// kept there takes that colour, so noise in still areas neither shimmers nor
// costs bytes, and frame differencing finds it unchanged. Comparing with the
// kept colour, not the last frame's own, keeps a slow drift from creeping by.
#ifndef QUORLAN_CLI_ANIMATE_STILLPIXELS_H
#define QUORLAN_CLI_ANIMATE_STILLPIXELS_H

#include <cstdint>

#include "cli/image/Picture.h"

namespace quorlan::cli {

class StillPixels {
public:
    // The largest RGB distance (the square root of the summed squares of the
    // channels' differences) that counts as still; 0 leaves every pixel alone.
    explicit StillPixels(int32_t threshold);

    // Gives each opaque pixel of a true-colour picture that lies within the
    // threshold of the last kept picture's opaque pixel there that colour,
    // and keeps the result for the next. A picture of another size starts
    // afresh.
    void Steady(Picture& picture);

private:
    int32_t limit_;  // the threshold squared
    Picture kept_;
};

}  // namespace quorlan::cli

#endif
