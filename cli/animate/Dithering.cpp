#include "cli/animate/Dithering.h"

#include <algorithm>
#include <cstring>
#include <utility>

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

// The candidates cache: a colour's slot, by Fibonacci hashing; its size
// from the first to the most slots, 8 bytes each, the candidates a byte each.
static_assert(kCandidates == 4);
constexpr uint32_t kKnownMark = 1u << 24;  // tells a cached colour from an empty slot
constexpr size_t kFirstKnownSlots = size_t{1} << 12;
constexpr size_t kMostKnownSlots = size_t{1} << 19;

size_t SlotOf(uint32_t colour, size_t mask) { return ((colour * 2654435761u) >> 12) & mask; }

// Puts an entry into the first empty slot from its colour's; false when
// the colour is there already.
bool Insert(std::vector<uint64_t>& table, uint64_t entry) {
    const size_t mask = table.size() - 1;
    size_t slot = SlotOf(static_cast<uint32_t>(entry >> 32) & 0xFFFFFFu, mask);
    for (; table[slot] != 0; slot = (slot + 1) & mask) {
        if (table[slot] >> 32 == entry >> 32) return false;
    }
    table[slot] = entry;
    return true;
}

uint32_t ColourAt(const uint8_t* pixel) { return (uint32_t{pixel[0]} << 16) | (uint32_t{pixel[1]} << 8) | pixel[2]; }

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
    if (mode_ == DitherMode::Ordered) known_.assign(kFirstKnownSlots, 0);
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

// Ordered dithering maps each colour onto the palette kCandidates times:
// every attempt adds a third of the error the earlier ones left, so the
// candidates mix towards the colour, and where the palette holds it they all
// are it. (The whole error adds more noise than it takes bands away.) The
// Bayer threshold at the pixel's place picks one, darkest first. Either way a
// pixel's index depends only on its colour and place, so the candidates are
// cached by colour, and a row that equals the last picture's keeps its
// indices without being mapped again.
void FrameQuantiser::MapOrdered(const Picture& picture, std::vector<uint8_t>& indices) {
    const size_t width = static_cast<size_t>(picture.width);
    const bool canKeep = lastWidth_ == picture.width && lastSamples_.size() == picture.samples.size();
    std::vector<uint8_t> row(static_cast<size_t>(maxWidth_) * 3, 0);
    std::vector<uint8_t> rowIndices(static_cast<size_t>(maxWidth_), 0);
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
        // The row's slots fetched ahead, as the table is larger than the caches.
        for (size_t x = 0; x < width; ++x) {
            __builtin_prefetch(known_.data() + SlotOf(ColourAt(samples + 3 * x), known_.size() - 1));
        }
        const uint8_t* thresholds = kBayer[y % 8];
        for (size_t x = 0; x < width; ++x) {
            const uint32_t colour = ColourAt(samples + 3 * x);
            uint32_t candidates = 0;
            if (Known(colour, candidates)) {
                out[x] = static_cast<uint8_t>(candidates >> (8 * (thresholds[x % 8] * kCandidates / 64)));
                continue;
            }
            pending_.push_back(y * width + x);
            if (pending_.size() == static_cast<size_t>(maxWidth_)) MapPending(picture, indices);
        }
    }
    if (!pending_.empty()) MapPending(picture, indices);
    lastSamples_ = picture.samples;
    lastIndices_ = indices;
    lastWidth_ = picture.width;
}

// Up to maxWidth pending pixels go through the row map together; after the
// first attempt, only those it did not map exactly go on.
void FrameQuantiser::MapPending(const Picture& picture, std::vector<uint8_t>& indices) {
    const size_t count = pending_.size();
    std::vector<uint8_t> row(static_cast<size_t>(maxWidth_) * 3);
    std::vector<uint8_t> rowIndices(static_cast<size_t>(maxWidth_));
    std::vector<int32_t> error(count * 3, 0);
    std::vector<uint32_t> candidates(count, 0);
    std::vector<size_t> inexact(count);  // positions in pending_ still being mapped
    for (size_t i = 0; i < count; ++i) inexact[i] = i;
    for (size_t k = 0; k < kCandidates && !inexact.empty(); ++k) {
        // The map reads whole rows; repeating the last pixel to the end keeps the rest cheap.
        for (size_t i = 0; i < static_cast<size_t>(maxWidth_); ++i) {
            const size_t at = inexact[std::min(i, inexact.size() - 1)];
            const uint8_t* pixel = picture.samples.data() + 3 * pending_[at];
            for (size_t c = 0; c < 3; ++c) row[3 * i + c] = Clamp(pixel[c] + error[3 * at + c] / 3);
        }
        ColourReducerOp11(row.data(), rowIndices.data(), rowMap_);
        size_t kept = 0;
        for (size_t i = 0; i < inexact.size(); ++i) {
            const size_t at = inexact[i];
            const uint8_t* pixel = picture.samples.data() + 3 * pending_[at];
            const uint8_t index = rowIndices[i];
            const Rgb& chosen = palette_[index];
            int32_t* mine = error.data() + 3 * at;
            mine[0] += pixel[0] - chosen.red;
            mine[1] += pixel[1] - chosen.green;
            mine[2] += pixel[2] - chosen.blue;
            if (k == 0 && mine[0] == 0 && mine[1] == 0 && mine[2] == 0) {
                // An exact colour maps onto itself every time.
                candidates[at] = index * 0x01010101u;
                continue;
            }
            // Kept in order of luma as they come, a byte each.
            uint32_t& sorted = candidates[at];
            size_t place = k;
            while (place > 0 && luma_[(sorted >> (8 * (place - 1))) & 0xFF] > luma_[index]) --place;
            const uint32_t below = (1u << (8 * place)) - 1;
            sorted = (sorted & below) | (uint32_t{index} << (8 * place)) | ((sorted & ~below) << 8);
            inexact[kept++] = at;
        }
        inexact.resize(kept);
    }
    const size_t width = static_cast<size_t>(picture.width);
    for (size_t i = 0; i < count; ++i) {
        const size_t at = pending_[i];
        Remember(ColourAt(picture.samples.data() + 3 * at), candidates[i]);
        const uint8_t threshold = kBayer[(at / width) % 8][(at % width) % 8];
        indices[at] = static_cast<uint8_t>(candidates[i] >> (8 * (threshold * kCandidates / 64)));
    }
    pending_.clear();
}

bool FrameQuantiser::Known(uint32_t colour, uint32_t& candidates) const {
    const uint64_t key = kKnownMark | colour;
    const size_t mask = known_.size() - 1;
    for (size_t slot = SlotOf(colour, mask);; slot = (slot + 1) & mask) {
        const uint64_t entry = known_[slot];
        if (entry == 0) return false;
        if (entry >> 32 == key) {
            candidates = static_cast<uint32_t>(entry);
            return true;
        }
    }
}

void FrameQuantiser::Remember(uint32_t colour, uint32_t candidates) {
    if (2 * (knownCount_ + 1) > known_.size()) {
        // Doubles while it may, else starts again empty, so the memory stays bounded.
        const bool grow = known_.size() < kMostKnownSlots;
        const std::vector<uint64_t> old =
            std::exchange(known_, std::vector<uint64_t>(grow ? 2 * known_.size() : known_.size(), 0));
        if (grow) {
            for (uint64_t entry : old) {
                if (entry != 0) Insert(known_, entry);
            }
        } else {
            knownCount_ = 0;
        }
    }
    // A colour pending twice in one batch is there already.
    if (Insert(known_, (uint64_t{kKnownMark | colour} << 32) | candidates)) ++knownCount_;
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
