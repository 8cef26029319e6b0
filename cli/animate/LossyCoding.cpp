#include "cli/animate/LossyCoding.h"

#include <algorithm>

namespace quorlan::cli {
namespace {

// GIF LZW: codes of at most 12 bits; a coder that has handed out code 4095
// clears the dictionary, as giflib's does.
constexpr uint16_t kCodeLimit = 4095;
constexpr uint16_t kNone = 0xFFFF;
constexpr int32_t kFar = 0x7FFFFFFF;

}  // namespace

int32_t LossyColourError(int32_t lossiness) { return lossiness / 2; }

LossyCoder::LossyCoder(int32_t lossiness) : limit_(LossyColourError(lossiness) * LossyColourError(lossiness)) {
    if (limit_ == 0) return;
    distances_.assign(256 * 256, kFar);
    firstChild_.assign(kCodeLimit + 1, kNone);
    nextSibling_.assign(kCodeLimit + 1, kNone);
    last_.assign(kCodeLimit + 1, 0);
}

void LossyCoder::MeasurePalette(const Palette& palette) {
    if (palette == measured_) return;
    measured_ = palette;
    std::fill(distances_.begin(), distances_.end(), kFar);
    for (size_t a = 0; a < 256; ++a) distances_[a * 256 + a] = 0;
    for (size_t a = 0; a < std::min<size_t>(palette.size(), 256); ++a) {
        for (size_t b = 0; b < std::min<size_t>(palette.size(), 256); ++b) {
            const int32_t red = palette[a].red - palette[b].red, green = palette[a].green - palette[b].green,
                          blue = palette[a].blue - palette[b].blue;
            distances_[a * 256 + b] = red * red + green * green + blue * blue;
        }
    }
}

// The code of the string `code` followed by `index` or, for an opaque pixel,
// by the closest index within the limit; kNone when the dictionary has none.
uint16_t LossyCoder::Continuation(uint16_t code, uint8_t index, int32_t transparentIndex) const {
    const bool transparent = index == transparentIndex;
    uint16_t best = kNone;
    int32_t bestDistance = limit_;
    for (uint16_t child = firstChild_[code]; child != kNone; child = nextSibling_[child]) {
        const uint8_t candidate = last_[child];
        if (candidate == index) return child;
        if (transparent || candidate == transparentIndex) continue;
        const int32_t distance = distances_[static_cast<size_t>(index) * 256 + candidate];
        if (distance <= bestDistance) {
            best = child;
            bestDistance = distance;
        }
    }
    return best;
}

void LossyCoder::Apply(std::vector<uint8_t>& indices, const Palette& palette, int32_t transparentIndex, int bits) {
    if (limit_ == 0 || indices.empty()) return;
    MeasurePalette(palette);
    // Codes below the clear code are the single indices; the clear and end
    // codes follow, and then the strings the coder adds.
    const uint16_t clear = static_cast<uint16_t>(1u << std::max(bits, 2));
    const uint16_t firstFree = static_cast<uint16_t>(clear + 2);
    std::fill(firstChild_.begin(), firstChild_.begin() + clear, kNone);
    uint16_t next = firstFree;
    uint16_t current = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        const uint16_t longer = Continuation(current, indices[i], transparentIndex);
        if (longer != kNone) {
            indices[i] = last_[longer];
            current = longer;
            continue;
        }
        // The coder writes `current` and adds it followed by this index.
        if (next <= kCodeLimit) {
            firstChild_[next] = kNone;
            last_[next] = indices[i];
            nextSibling_[next] = firstChild_[current];
            firstChild_[current] = next;
            ++next;
        }
        if (next > kCodeLimit) {
            std::fill(firstChild_.begin(), firstChild_.begin() + clear, kNone);
            next = firstFree;
        }
        current = indices[i];
    }
}

}  // namespace quorlan::cli
