#include "cli/animate/FrameRate.h"

namespace quorlan::cli {
namespace {

constexpr int64_t kLongestDelay = 65535;

// A gap of exactly 1/N s is long enough, also where N, typed in decimal,
// is a hair off in binary.
bool LongEnough(int64_t gap, double framesPerSecond) {
    return static_cast<double>(gap) * framesPerSecond >= 100.0 * (1.0 - 1e-9);
}

}  // namespace

KeptFrames LimitFrameRate(const std::vector<int32_t>& delays, double framesPerSecond) {
    KeptFrames kept;
    for (size_t i = 0; i < delays.size(); ++i) {
        // The last kept frame's delay so far is the time since it began.
        if (!kept.delays.empty() && !LongEnough(kept.delays.back(), framesPerSecond) &&
            int64_t{kept.delays.back()} + delays[i] <= kLongestDelay) {
            kept.delays.back() += delays[i];
            continue;
        }
        kept.frames.push_back(i);
        kept.delays.push_back(delays[i]);
    }
    return kept;
}

}  // namespace quorlan::cli
