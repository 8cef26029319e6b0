/*
 * Feeds the opaque pixels of pictures row by row into one reducer workspace and turns what has
 * gathered there into a palette. Add comes first; ColourCount and Derive then both ask the
 * workspace for its colour groups, differing in the limit they pass. FixedPalette stands apart and
 * needs no statistics.
 */
#include "cli/animate/ReducerPalette.h"

#include <cstring>
#include <vector>

#include "cli/support/CliError.h"

namespace quorlan::cli {

ColourStatistics::ColourStatistics() : handle_(ColourReducerOp1()), workspace_(nullptr) {
    // A handle of 0 means the start failed, and throwing here keeps the workspace from being asked
    // for with it.
    if (handle_ == 0) throw CliError("the colour reducer could not start (out of memory)");
    workspace_ = ColourReducerOp2(handle_);
}

ColourStatistics::~ColourStatistics() {
    ColourReducerOp4(handle_);
    ColourReducerOp3(handle_);
}

void ColourStatistics::Add(const Picture& picture) {
    const size_t width = static_cast<size_t>(picture.width);
    std::vector<uint8_t> row(width * 3);
    for (size_t y = 0; y < static_cast<size_t>(picture.height); ++y) {
        const uint8_t* samples = picture.samples.data() + y * width * 3;
        if (picture.transparent.empty()) {
            ColourReducerOp5(samples, static_cast<int32_t>(width), workspace_);
            continue;
        }
        // Only the opaque pixels count, packed together.
        const uint8_t* transparent = picture.transparent.data() + y * width;
        // Counts the pixels packed so far, so it is also the next free slot: with flags 0,1,0,0
        // pixels 0, 2 and 3 land at bytes 0, 3 and 6 of row, and the reducer is told 3 pixels. A
        // wholly transparent row is not sent.
        size_t opaque = 0;
        for (size_t x = 0; x < width; ++x) {
            if (transparent[x] != 0) continue;
            std::memcpy(row.data() + 3 * opaque, samples + 3 * x, 3);
            ++opaque;
        }
        if (opaque > 0) ColourReducerOp5(row.data(), static_cast<int32_t>(opaque), workspace_);
    }
}

int32_t ColourStatistics::ColourCount() {
    std::vector<uint8_t> groups(kReducerGroupRecordBytes * kReducerMaxGroups);
    return ColourReducerOp6(workspace_, groups.data(), kReducerMaxGroups);
}

Palette ColourStatistics::Derive(int32_t maxColours) {
    std::vector<uint8_t> groups(kReducerGroupRecordBytes * kReducerMaxGroups);
    const int32_t groupCount = ColourReducerOp6(workspace_, groups.data(), maxColours);
    LogicalPalette derived{};
    ColourReducerOp7(workspace_, &derived, groups.data(), groupCount);
    Palette palette;
    // Both bounds hold, so the palette stays within maxColours even if the reducer reports more
    // entries.
    for (int32_t i = 0; i < derived.count && i < maxColours; ++i) {
        palette.push_back(Rgb{derived.entries[i].red, derived.entries[i].green, derived.entries[i].blue});
    }
    return palette;
}

uint32_t ColourStatistics::Word() const {
    uint32_t word = 0;
    std::memcpy(&word, workspace_, sizeof word);
    return word;
}

Palette FixedPalette() {
    LogicalPalette cube{};
    const ReducerHandle map =
        ColourReducerOp10(1, kReducerFixedPaletteColours, kReducerMapOntoFixedPalette, 0, &cube, 0, 0, 0, 0, 0);
    if (map == 0) throw CliError("the colour reducer could not make its fixed palette (out of memory)");
    ColourReducerOp12(map);
    Palette palette;
    for (int32_t i = 0; i < kReducerFixedPaletteColours; ++i) {
        palette.push_back(Rgb{cube.entries[i].red, cube.entries[i].green, cube.entries[i].blue});
    }
    return palette;
}

}  // namespace quorlan::cli
