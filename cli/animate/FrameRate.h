// Lowers an animation's frame rate by dropping frames, keeping its length:
// frames are kept on steps of 1/N s from the first (from a frame after a
// pause longer than a step, anew), and a frame that begins before the next
// step is dropped, its delay added to the last frame kept. A frame's start
// may fall up to half a hundredth before its step, since whole hundredths
// round the times of a source such as a 30 fps video (0, 3, 7, 10, ...).
// The kept delays add up to the same total exactly.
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
