#include "cli/animate/FrameRate.h"

namespace quorlan::cli {
namespace {

constexpr int64_t kLongestDelay = 65535;
// Delays are whole hundredths, so a frame's start may be rounded by up to
// half of one from the time it stands for.
constexpr double kRounding = 0.5;

}  // namespace

KeptFrames LimitFrameRate(const std::vector<int32_t>& delays, double framesPerSecond) {
    const double period = 100.0 / framesPerSecond;
    KeptFrames kept;
    int64_t start = 0;   // of frame i, in hundredths of a second
    double slot = 0;     // when the next frame may be kept
    for (size_t i = 0; i < delays.size(); start += delays[i], ++i) {
        const bool onTime = static_cast<double>(start) >= slot - kRounding;
        if (!kept.delays.empty() && !onTime && int64_t{kept.delays.back()} + delays[i] <= kLongestDelay) {
            kept.delays.back() += delays[i];
            continue;
        }
        // After a pause longer than a step the steps start again from here,
        // so the frames after it are not kept in a burst.
        if (static_cast<double>(start) - slot > period) slot = static_cast<double>(start);
        slot += period;
        kept.frames.push_back(i);
        kept.delays.push_back(delays[i]);
    }
    return kept;
}

}  // namespace quorlan::cli
