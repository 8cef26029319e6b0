/*
 * Drives the reducer's numbered operations from statistics to indices and turns the indices back
 * into colours for comparison. ReduceThroughOperations owns the workspace and passes the palette
 * it derives to MapThroughOperations, which makes, uses and releases a map of its own. Expanded
 * then looks each index up in that palette.
 */
#include "tests/reducer/ReducerPipeline.h"

#include <algorithm>
#include <cstring>

namespace quorlan::testing {

RgbPicture ReducedPicture::Expanded(uint32_t width, uint32_t height) const {
    RgbPicture shown;
    shown.width = width;
    shown.height = height;
    shown.pixels.resize(indices.size() * 3);
    for (size_t i = 0; i < indices.size(); ++i) {
        const LogicalPaletteEntry& entry = palette.entries[indices[i]];
        shown.pixels[3 * i] = entry.red;
        shown.pixels[3 * i + 1] = entry.green;
        shown.pixels[3 * i + 2] = entry.blue;
    }
    return shown;
}

std::vector<uint8_t> MapThroughOperations(const RgbPicture& picture, int32_t colourCount, int32_t mode,
                                          int32_t value, LogicalPalette& palette) {
    std::vector<uint8_t> indices(size_t{picture.width} * picture.height, 0);
    const ReducerHandle map =
        ColourReducerOp10(1, colourCount, mode, value, &palette, 0, 0, 0, static_cast<int32_t>(picture.width) - 1, 0);
    if (map == 0) return {};
    for (uint32_t y = 0; y < picture.height; ++y) {
        ColourReducerOp11(picture.Row(y), indices.data() + size_t{picture.width} * y, map);
    }
    ColourReducerOp12(map);
    return indices;
}

ReducedPicture ReduceThroughOperations(const RgbPicture& picture) {
    ReducedPicture reduced;
    const ReducerHandle handle = ColourReducerOp1();
    void* workspace = ColourReducerOp2(handle);
    // Rows are handed over in a buffer rounded up to a multiple of 32 bytes: 61 pixels take 183
    // bytes and get 192. The bytes after the last pixel are no part of the picture.
    std::vector<uint8_t> row(((3 * picture.width + 31) / 32) * 32);
    for (uint32_t y = 0; y < picture.height; ++y) {
        std::copy(picture.Row(y), picture.Row(y) + 3 * picture.width, row.begin());
        ColourReducerOp5(row.data(), static_cast<int32_t>(picture.width), workspace);
    }
    uint8_t groups[kReducerMaxGroups * kReducerGroupRecordBytes];
    reduced.groupCount = ColourReducerOp6(workspace, groups, kReducerMaxGroups);
    ColourReducerOp7(workspace, &reduced.palette, groups, reduced.groupCount);
    uint32_t word = 0;
    std::memcpy(&word, workspace, sizeof word);
    // A palette of five colours is mapped with 16, so its zero entries 5 to 15 count as black.
    const int32_t colours = std::max<int32_t>(reduced.palette.count, 16);
    reduced.indices =
        MapThroughOperations(picture, colours, kReducerMapOntoPalette, static_cast<int32_t>(word), reduced.palette);
    // An empty result means no map was made, unless the picture itself has no pixels.
    reduced.mapped = !reduced.indices.empty() || picture.width * picture.height == 0;
    ColourReducerOp4(handle);
    ColourReducerOp3(handle);
    return reduced;
}

}  // namespace quorlan::testing
