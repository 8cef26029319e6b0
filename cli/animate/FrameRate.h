// Lowers an animation's frame rate by dropping frames, keeping its length:
// a frame that begins less than 1/N s after the last frame kept began is
// dropped, and its delay added to that frame's. Delays are whole hundredths
// of a second, so the kept delays add up to the same total exactly.
#ifndef QUORLAN_CLI_ANIMATE_FRAMERATE_H
#define QUORLAN_CLI_ANIMATE_FRAMERATE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorlan::cli {

struct KeptFrames {
    std::vector<size_t> frames;   // the numbers of the frames kept, in order
    std::vector<int32_t> delays;  // one per frame kept, in hundredths of a second
};

// At most framesPerSecond (a positive number) frames a second. A frame is
// kept all the same where dropping it would hold the one before longer than
// a GIF's longest delay, 655.35 s.
KeptFrames LimitFrameRate(const std::vector<int32_t>& delays, double framesPerSecond);

}  // namespace quorlan::cli

#endif
