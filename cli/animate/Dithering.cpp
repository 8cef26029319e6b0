#include "cli/animate/Dithering.h"

#include <algorithm>
#include <cstring>

#include "cli/support/CliError.h"

namespace quorlan::cli {
namespace {

// The colours ordered dithering mixes at each pixel.
constexpr size_t kCandidates = 4;

// The 8 x 8 Bayer matrix: thresholds 0 to 63 spread evenly over every
// 2 x 2, 4 x 4 and 8 x 8 tile.
constexpr uint8_t kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},   {63, 31, 55, 23, 61, 29, 53, 21},
};

ReducerHandle MakeMap(const Palette& palette, int32_t width, uint32_t workspaceWord) {
    LogicalPalette record{};
    record.version = 0x300;
    record.count = static_cast<uint16_t>(palette.size());
    for (size_t i = 0; i < palette.size(); ++i) {
        record.entries[i] = LogicalPaletteEntry{palette[i].red, palette[i].green, palette[i].blue, 0};
    }
    const ReducerHandle map =
        ColourReducerOp10(1, static_cast<int32_t>(palette.size()), kReducerMapOntoPalette,
                          static_cast<int32_t>(workspaceWord), &record, 0, 0, 0, width - 1, 0);
    if (map == 0) throw CliError("the colour reducer could not make a colour map (out of memory)");
    return map;
}

// Rec. 601 luma, in which the candidates of a pixel are ordered.
int32_t Luma(const Rgb& colour) { return 299 * colour.red + 587 * colour.green + 114 * colour.blue; }

uint8_t Clamp(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

DitherMode ParseDitherMode(const std::string& name) {
    if (name == "none") return DitherMode::None;
    if (name == "ordered") return DitherMode::Ordered;
    if (name == "diffusion") return DitherMode::Diffusion;
    throw UsageError("--dither: '" + name + "' is not none, ordered or diffusion");
}

FrameQuantiser::FrameQuantiser(const Palette& palette, int32_t maxWidth, DitherMode mode, uint32_t workspaceWord)
    : palette_(palette), mode_(mode), maxWidth_(std::max(maxWidth, 1)), rowMap_(0), pixelMap_(0) {
    for (const Rgb& colour : palette_) luma_.push_back(Luma(colour));
    rowMap_ = MakeMap(palette_, maxWidth_, workspaceWord);
    if (mode_ == DitherMode::Diffusion) {
        try {
            pixelMap_ = MakeMap(palette_, 1, workspaceWord);
        } catch (...) {
            ColourReducerOp12(rowMap_);
            throw;
        }
    }
}

FrameQuantiser::~FrameQuantiser() {
    ColourReducerOp12(rowMap_);
    if (pixelMap_ != 0) ColourReducerOp12(pixelMap_);
}

std::vector<uint8_t> FrameQuantiser::Map(const Picture& picture) {
    std::vector<uint8_t> indices(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
    if (mode_ == DitherMode::Diffusion) {
        MapDiffused(picture, indices);
    } else {
        MapOrdered(picture, indices);
    }
    return indices;
}

// A row's pixels, each mapped onto the palette kCandidates times: every
// attempt adds a third of the error the earlier ones left, so the candidates
// mix towards the pixel's colour, and where the palette holds that colour
// they all are it. (The whole error adds more noise than it takes bands
// away.) The Bayer threshold at the pixel's place picks one, darkest first.
// Either way a pixel's index depends only on its colour and place, so a row
// that equals the last picture's keeps its indices without being mapped again.
void FrameQuantiser::MapOrdered(const Picture& picture, std::vector<uint8_t>& indices) {
    const size_t width = static_cast<size_t>(picture.width);
    const bool canKeep = lastWidth_ == picture.width && lastSamples_.size() == picture.samples.size();
    std::vector<uint8_t> row(static_cast<size_t>(maxWidth_) * 3, 0);
    std::vector<uint8_t> rowIndices(static_cast<size_t>(maxWidth_), 0);
    std::vector<int32_t> error(width * 3);
    std::vector<uint8_t> candidates(width * kCandidates);
    for (size_t y = 0; y < static_cast<size_t>(picture.height); ++y) {
        const uint8_t* samples = picture.samples.data() + y * width * 3;
        uint8_t* out = indices.data() + y * width;
        if (canKeep && std::memcmp(samples, lastSamples_.data() + y * width * 3, width * 3) == 0) {
            std::memcpy(out, lastIndices_.data() + y * width, width);
            continue;
        }
        if (mode_ == DitherMode::None) {
            std::memcpy(row.data(), samples, width * 3);
            ColourReducerOp11(row.data(), rowIndices.data(), rowMap_);
            std::memcpy(out, rowIndices.data(), width);
            continue;
        }
        std::fill(error.begin(), error.end(), 0);
        size_t k = 0;
        for (; k < kCandidates; ++k) {
            // A row the palette holds exactly needs no more attempts.
            if (k == 1 && std::all_of(error.begin(), error.end(), [](int32_t e) { return e == 0; })) {
                std::memcpy(out, rowIndices.data(), width);
                break;
            }
            for (size_t i = 0; i < width * 3; ++i) row[i] = Clamp(samples[i] + error[i] / 3);
            ColourReducerOp11(row.data(), rowIndices.data(), rowMap_);
            for (size_t x = 0; x < width; ++x) {
                const Rgb& chosen = palette_[rowIndices[x]];
                error[3 * x] += samples[3 * x] - chosen.red;
                error[3 * x + 1] += samples[3 * x + 1] - chosen.green;
                error[3 * x + 2] += samples[3 * x + 2] - chosen.blue;
                // Kept in order of luma as they come.
                uint8_t* mine = candidates.data() + x * kCandidates;
                size_t at = k;
                while (at > 0 && luma_[mine[at - 1]] > luma_[rowIndices[x]]) {
                    mine[at] = mine[at - 1];
                    --at;
                }
                mine[at] = rowIndices[x];
            }
        }
        if (k < kCandidates) continue;
        for (size_t x = 0; x < width; ++x) out[x] = candidates[x * kCandidates + kBayer[y % 8][x % 8] * kCandidates / 64];
    }
    lastSamples_ = picture.samples;
    lastIndices_ = indices;
    lastWidth_ = picture.width;
}

uint8_t FrameQuantiser::Nearest(int32_t red, int32_t green, int32_t blue) {
    const uint8_t pixel[3] = {Clamp(red), Clamp(green), Clamp(blue)};
    uint8_t index = 0;
    ColourReducerOp11(pixel, &index, pixelMap_);
    return index;
}

// Floyd and Steinberg's weights, 7/16 right, 3/16 below left, 5/16 below,
// 1/16 below right, in sixteenths kept in two rows of errors.
void FrameQuantiser::MapDiffused(const Picture& picture, std::vector<uint8_t>& indices) {
    const int32_t width = picture.width;
    const size_t pixels = indices.size();
    const bool canKeep = lastWidth_ == width && lastSamples_.size() == picture.samples.size();
    std::vector<int32_t> errorHere(static_cast<size_t>(width + 2) * 3, 0), errorBelow(errorHere.size(), 0);
    for (int32_t y = 0; y < picture.height; ++y) {
        std::fill(errorBelow.begin(), errorBelow.end(), 0);
        for (int32_t x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            const uint8_t* source = picture.samples.data() + 3 * at;
            const bool transparent = !picture.transparent.empty() && picture.transparent[at] != 0;
            if (transparent) continue;
            int32_t* carried = errorHere.data() + 3 * static_cast<size_t>(x + 1);
            const bool wasTransparent = !lastTransparent_.empty() && lastTransparent_[at] != 0;
            const bool unchanged =
                canKeep && !wasTransparent && std::memcmp(source, lastSamples_.data() + 3 * at, 3) == 0;
            const uint8_t index = unchanged ? lastIndices_[at]
                                            : Nearest(source[0] + carried[0] / 16, source[1] + carried[1] / 16,
                                                      source[2] + carried[2] / 16);
            indices[at] = index;
            const Rgb& chosen = palette_[index];
            const int32_t error[3] = {source[0] + carried[0] / 16 - chosen.red,
                                      source[1] + carried[1] / 16 - chosen.green,
                                      source[2] + carried[2] / 16 - chosen.blue};
            for (size_t c = 0; c < 3; ++c) {
                carried[3 + c] += error[c] * 7;
                errorBelow[3 * static_cast<size_t>(x) + c] += error[c] * 3;
                errorBelow[3 * static_cast<size_t>(x + 1) + c] += error[c] * 5;
                errorBelow[3 * static_cast<size_t>(x + 2) + c] += error[c];
            }
        }
        std::swap(errorHere, errorBelow);
    }
    lastSamples_ = picture.samples;
    lastTransparent_ = picture.transparent;
    lastIndices_.assign(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(pixels));
    lastWidth_ = width;
}

}  // namespace quorlan::cli
