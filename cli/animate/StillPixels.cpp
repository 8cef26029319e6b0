/*
 * Gives nearly unchanged pixels the colour kept from the picture before, then keeps the result for
 * the next call, so pictures must come in display order.
 */
#include "cli/animate/StillPixels.h"

namespace quorlan::cli {
namespace {

bool Opaque(const Picture& picture, size_t at) { return picture.transparent.empty() || picture.transparent[at] == 0; }

}  // namespace

StillPixels::StillPixels(int32_t threshold) : limit_(threshold * threshold) {}

void StillPixels::Steady(Picture& picture) {
    // An indexed picture is neither changed nor kept, so the next true-colour one is compared with
    // the picture kept before it.
    if (limit_ == 0 || picture.format.indexed) return;
    if (kept_.width == picture.width && kept_.height == picture.height) {
        const size_t pixels = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
        for (size_t at = 0; at < pixels; ++at) {
            if (!Opaque(picture, at) || !Opaque(kept_, at)) continue;
            uint8_t* here = picture.samples.data() + 3 * at;
            const uint8_t* before = kept_.samples.data() + 3 * at;
            const int32_t red = here[0] - before[0], green = here[1] - before[1], blue = here[2] - before[2];
            // Squares are compared, which needs no root: with a threshold of 10, differences of 6,
            // 8 and 0 sum to 100 and count as still, while 6, 8 and 1 give 101 and do not.
            if (red * red + green * green + blue * blue > limit_) continue;
            here[0] = before[0];
            here[1] = before[1];
            here[2] = before[2];
        }
    }
    kept_ = picture;
}

}  // namespace quorlan::cli
