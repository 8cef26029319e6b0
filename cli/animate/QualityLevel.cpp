#include "cli/animate/QualityLevel.h"

#include <algorithm>
#include <iterator>

namespace quorlan::cli {
namespace {

// Measured on panned photographs, noisy and clean sprites, screen captures
// and a drifting gradient, for the least loss of SSIM per byte saved: fewer
// colours pay best at first, still pixels where noise or slow drift would
// redraw a frame, and lossy coding only at the lowest levels, where it still
// saves more than it costs. Palettes stay at 16 entries or more, which keep
// one for frame differencing's unchanged pixels.
struct Anchor {
    int32_t quality;
    QualityLevel level;
};
constexpr Anchor kAnchors[] = {
    {1, {16, 80, 24}},  {10, {16, 40, 18}}, {20, {24, 20, 16}}, {30, {32, 0, 14}},  {40, {40, 0, 12}},
    {50, {48, 0, 10}},  {60, {64, 0, 8}},   {70, {96, 0, 6}},   {80, {128, 0, 4}},  {90, {192, 0, 3}},
    {100, {256, 0, 0}},
};

int32_t Between(int32_t low, int32_t high, int32_t at, int32_t span) { return low + (high - low) * at / span; }

}  // namespace

QualityLevel QualityLevelOf(int32_t quality) {
    quality = std::clamp(quality, 1, 100);
    const Anchor* upper = std::find_if(std::begin(kAnchors), std::end(kAnchors),
                                       [&](const Anchor& anchor) { return anchor.quality >= quality; });
    if (upper == std::begin(kAnchors)) return upper->level;
    const Anchor* lower = upper - 1;
    const int32_t at = quality - lower->quality, span = upper->quality - lower->quality;
    return QualityLevel{Between(lower->level.colours, upper->level.colours, at, span),
                        Between(lower->level.lossiness, upper->level.lossiness, at, span),
                        Between(lower->level.stillThreshold, upper->level.stillThreshold, at, span)};
}

}  // namespace quorlan::cli
