/*
 * Resizes a picture one channel at a time in 16-bit linear light. Resampled turns the opacity, if
 * any pixel is transparent, and then each colour into a Plane, which Scale takes to the new size
 * in libswscale passes. Light is weighted by opacity before filtering, so Unweighted divides it by
 * the filtered opacity before SrgbFromLinear codes it. Pixels whose filtered opacity is below
 * kHalf stay black and are marked transparent. Resample turns a std::bad_alloc from any step into
 * a CliError.
 */
#include "cli/picture/Resampler.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <new>

#include "cli/support/CliError.h"

namespace quorlan::cli {
namespace {

constexpr uint16_t kFull = 32767;  // full light, and full opacity
// Half of 32767 is 16383.5, rounded up here: alpha 16383 counts as transparent, 16384 as opaque.
constexpr uint16_t kHalf = 16384;
// The Mitchell-Netravali cubic (B = C = 1/3): sharp, with little ringing,
// which linear light would show as bright halos on dark sides of edges.
const double kMitchellNetravali[2] = {1.0 / 3.0, 1.0 / 3.0};
// libswscale's filter holds too few taps to shrink by more than about 40
// times in one pass, so a larger shrink is made in passes of at most 16.
constexpr int64_t kLargestShrink = 16;
// Rows are padded to 64 bytes: libswscale's vector code reads and writes
// whole blocks past a row's last pixel. The padding starts as zeros, so
// what those reads bring in is known.
constexpr size_t kRowAlignment = 64 / sizeof(uint16_t);

// Memory from av_mallocz must go back through av_free, not delete.
struct AvFree {
    void operator()(uint16_t* samples) const { av_free(samples); }
};

// One channel of a picture, 16 bits a pixel.
class Plane {
public:
    // A width of 100 gets a stride of (100 + 31) / 32 * 32 = 128 samples. One more block of 32
    // follows the last row, which gives accesses past that row some room as well.
    Plane(int64_t width, int64_t height)
        : width_(width),
          height_(height),
          stride_((static_cast<size_t>(width) + kRowAlignment - 1) / kRowAlignment * kRowAlignment),
          samples_(static_cast<uint16_t*>(av_mallocz((stride_ * static_cast<size_t>(height) + kRowAlignment) *
                                                    sizeof(uint16_t)))) {
        if (samples_ == nullptr) throw std::bad_alloc();
    }
    int64_t Width() const { return width_; }
    int64_t Height() const { return height_; }
    uint16_t* Row(int64_t y) { return samples_.get() + static_cast<size_t>(y) * stride_; }
    const uint16_t* Row(int64_t y) const { return samples_.get() + static_cast<size_t>(y) * stride_; }
    int StrideBytes() const { return static_cast<int>(stride_ * sizeof(uint16_t)); }

private:
    int64_t width_;
    int64_t height_;
    size_t stride_;  // in samples
    std::unique_ptr<uint16_t, AvFree> samples_;
};

struct SwsFree {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

// Makes one pass over a single 16-bit grey plane. Grey has one plane, so just the first of the
// four row pointers and strides is set and the others are zero.
Plane ScaleOnce(const Plane& source, int64_t width, int64_t height) {
    const std::unique_ptr<SwsContext, SwsFree> context(
        sws_getContext(static_cast<int>(source.Width()), static_cast<int>(source.Height()), AV_PIX_FMT_GRAY16,
                       static_cast<int>(width), static_cast<int>(height), AV_PIX_FMT_GRAY16,
                       SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, kMitchellNetravali));
    // A null context means that the sizes were refused or memory ran out; both leave as bad_alloc
    // for Resample to report.
    if (context == nullptr) throw std::bad_alloc();
    Plane scaled(width, height);
    const uint8_t* const sourceRows[4] = {reinterpret_cast<const uint8_t*>(source.Row(0))};
    const int sourceStrides[4] = {source.StrideBytes()};
    uint8_t* const scaledRows[4] = {reinterpret_cast<uint8_t*>(scaled.Row(0))};
    const int scaledStrides[4] = {scaled.StrideBytes()};
    sws_scale(context.get(), sourceRows, sourceStrides, 0, static_cast<int>(source.Height()), scaledRows,
              scaledStrides);
    return scaled;
}

// The next size of one side: a sixteenth, rounded up, but never below the target. From 10000 to
// 100 the passes give 625 and then 100; an enlargement reaches its target at once.
int64_t NextPass(int64_t from, int64_t to) {
    return std::max(to, (from + kLargestShrink - 1) / kLargestShrink);
}

// A side that arrives first keeps its size while the other goes on, and a plane already of the
// size comes back unfiltered. Both target sides must be at least 1: a side never shrinks below (1
// + 15) / 16 = 1, so a target of 0 would keep the loop running.
Plane Scale(Plane plane, PictureSize size) {
    while (plane.Width() != size.width || plane.Height() != size.height) {
        plane = ScaleOnce(plane, NextPass(plane.Width(), size.width), NextPass(plane.Height(), size.height));
    }
    return plane;
}

bool IsOpaque(const Picture& picture) {
    return std::none_of(picture.transparent.begin(), picture.transparent.end(), [](uint8_t t) { return t != 0; });
}

bool IsTransparent(const Picture& picture, size_t pixel) {
    return !picture.transparent.empty() && picture.transparent[pixel] != 0;
}

// An index beyond the palette shows as black, as it would unresized.
uint8_t Channel(const Picture& picture, size_t pixel, int channel) {
    if (!picture.format.indexed) return picture.samples[pixel * 3 + static_cast<size_t>(channel)];
    const uint8_t index = picture.samples[pixel];
    if (index >= picture.palette.size()) return 0;
    const Rgb& colour = picture.palette[index];
    return channel == 0 ? colour.red : channel == 1 ? colour.green : colour.blue;
}

Plane AlphaPlane(const Picture& picture) {
    Plane plane(picture.width, picture.height);
    for (int64_t y = 0; y < picture.height; ++y) {
        uint16_t* row = plane.Row(y);
        for (int64_t x = 0; x < picture.width; ++x) {
            row[x] = IsTransparent(picture, static_cast<size_t>(y * picture.width + x)) ? 0 : kFull;
        }
    }
    return plane;
}

// The channel's light weighted by opacity: a transparent pixel has none.
Plane LightPlane(const Picture& picture, int channel) {
    Plane plane(picture.width, picture.height);
    for (int64_t y = 0; y < picture.height; ++y) {
        uint16_t* row = plane.Row(y);
        for (int64_t x = 0; x < picture.width; ++x) {
            const size_t pixel = static_cast<size_t>(y * picture.width + x);
            row[x] = IsTransparent(picture, pixel) ? 0 : LinearFromSrgb(Channel(picture, pixel, channel));
        }
    }
    return plane;
}

// The light of an opaque colour again; ringing may take it past full.
uint16_t Unweighted(uint16_t light, uint16_t alpha) {
    // A rounded division. The caller passes an alpha of at least kHalf, so it is never by zero,
    // and 65535 * 32767 plus the rounding fits 32 bits. Light 12288 under alpha 24576 gives 16384;
    // under alpha kFull the light comes out unchanged.
    const uint32_t value = (uint32_t{light} * kFull + alpha / 2u) / alpha;
    return static_cast<uint16_t>(std::min<uint32_t>(value, 65535));
}

Picture Resampled(const Picture& picture, PictureSize size) {
    const bool opaque = IsOpaque(picture);
    std::unique_ptr<Plane> alpha;
    // Filtered once and kept, as all three channels divide by it and the mask is made from it.
    if (!opaque) alpha = std::make_unique<Plane>(Scale(AlphaPlane(picture), size));
    Picture result;
    result.width = static_cast<int32_t>(size.width);
    result.height = static_cast<int32_t>(size.height);
    const size_t pixels = static_cast<size_t>(size.width * size.height);
    result.samples.assign(pixels * 3, 0);
    for (int channel = 0; channel < 3; ++channel) {
        const Plane light = Scale(LightPlane(picture, channel), size);
        for (int64_t y = 0; y < size.height; ++y) {
            const uint16_t* lightRow = light.Row(y);
            const uint16_t* alphaRow = opaque ? nullptr : alpha->Row(y);
            for (int64_t x = 0; x < size.width; ++x) {
                const uint16_t a = opaque ? kFull : alphaRow[x];
                if (a < kHalf) continue;  // transparent, and black as a reader leaves it
                result.samples[static_cast<size_t>(y * size.width + x) * 3 + static_cast<size_t>(channel)] =
                    SrgbFromLinear(Unweighted(lightRow[x], a));
            }
        }
    }
    if (!opaque) {
        result.transparent.assign(pixels, 0);
        for (int64_t y = 0; y < size.height; ++y) {
            const uint16_t* alphaRow = alpha->Row(y);
            for (int64_t x = 0; x < size.width; ++x) {
                result.transparent[static_cast<size_t>(y * size.width + x)] = alphaRow[x] < kHalf ? 1 : 0;
            }
        }
        // Filtering can lift every pixel to kHalf or above, as when a lone transparent pixel is
        // shrunk away. The mask is then dropped, since an empty one means opaque.
        if (IsOpaque(result)) result.transparent.clear();
    }
    return result;
}

}  // namespace

// The table is filled on the first call. Low codings take the straight part of the curve: 10 / 255
// / 12.92 * 32767 is 99.46, stored as 99.
uint16_t LinearFromSrgb(uint8_t coded) {
    static const std::array<uint16_t, 256> table = [] {
        std::array<uint16_t, 256> light{};
        for (size_t c = 0; c < light.size(); ++c) {
            const double v = static_cast<double>(c) / 255.0;
            const double linear = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            light[c] = static_cast<uint16_t>(std::lround(linear * kFull));
        }
        return light;
    }();
    return table[coded];
}

// The table has an entry for each light from 0 to kFull, 32768 in all; light 99 comes to 9.95 and
// so gives coding 10 again. Light above kFull must be caught before the lookup, as it would index
// past the table.
uint8_t SrgbFromLinear(uint16_t light) {
    static const std::array<uint8_t, kFull + 1> table = [] {
        std::array<uint8_t, kFull + 1> coded{};
        for (size_t l = 0; l < coded.size(); ++l) {
            const double v = static_cast<double>(l) / kFull;
            const double srgb = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
            coded[l] = static_cast<uint8_t>(std::lround(srgb * 255.0));
        }
        return coded;
    }();
    return light > kFull ? 255 : table[light];
}

Picture Resample(const Picture& picture, PictureSize size, const std::string& name) {
    try {
        return Resampled(picture, size);
    } catch (const std::bad_alloc&) {
        throw FileError(name, std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                                  " pixels cannot be resized to " + std::to_string(size.width) + " x " +
                                  std::to_string(size.height) + " (libswscale refuses the size, or memory is short)");
    }
}

}  // namespace quorlan::cli
