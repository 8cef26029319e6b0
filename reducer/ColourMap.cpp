#include "reducer/ColourMap.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

namespace quorlan::reducer {
namespace {

constexpr uint16_t kSearchAll = 0xFFFF;
constexpr uint32_t kCellWidth = 8;
constexpr uint32_t kCachedMark = 1u << 24;

uint32_t CacheSlot(uint32_t rgb) { return (rgb * 2654435761u) >> 17; }  // 15 bits

// The least and the greatest squared distance from a level to the levels
// [low, low + kCellWidth) of a cell.
void DistanceRange(int32_t level, int32_t low, int32_t& nearest, int32_t& farthest) {
    const int32_t high = low + static_cast<int32_t>(kCellWidth) - 1;
    const int32_t below = level - low;
    const int32_t above = high - level;
    const int32_t inside = level < low ? low - level : (level > high ? level - high : 0);
    const int32_t outside = std::max(std::abs(below), std::abs(above));
    nearest = inside * inside;
    farthest = outside * outside;
}

void ListCandidates(ColourMap& map, uint32_t cell) {
    const int32_t low[3] = {static_cast<int32_t>((cell >> 10) * kCellWidth),
                            static_cast<int32_t>(((cell >> 5) & 31) * kCellWidth),
                            static_cast<int32_t>((cell & 31) * kCellWidth)};
    int32_t nearest[256];
    int32_t bound = INT32_MAX;  // no colour of the cell is farther than this from its nearest entry
    for (uint32_t i = 0; i < map.colourCount; ++i) {
        const Candidate& c = map.colours[i];
        const int32_t level[3] = {c.red, c.green, c.blue};
        int32_t least = 0;
        int32_t greatest = 0;
        for (int axis = 0; axis < 3; ++axis) {
            int32_t n, f;
            DistanceRange(level[axis], low[axis], n, f);
            least += n;
            greatest += f;
        }
        nearest[i] = least;
        bound = std::min(bound, greatest);
    }
    uint32_t listed = 0;
    for (uint32_t i = 0; i < map.colourCount; ++i) listed += nearest[i] <= bound ? 1 : 0;
    if (listed > kMapCandidatePool - map.poolUsed) {
        map.cellSize[cell] = kSearchAll;
        return;
    }
    Candidate* list = map.pool.items + map.poolUsed;
    uint32_t n = 0;
    for (uint32_t i = 0; i < map.colourCount; ++i) {
        if (nearest[i] <= bound) list[n++] = map.colours[i];
    }
    map.cellStart[cell] = map.poolUsed;
    map.cellSize[cell] = static_cast<uint16_t>(n);
    map.poolUsed += n;
}

// The squared distance (at most 3 * 255 * 255, 18 bits) goes above the
// index, so the smallest key is the nearest colour with the lowest index.
uint8_t SearchIndex(const Candidate* list, uint32_t count, int32_t red, int32_t green, int32_t blue) {
    uint32_t best = UINT32_MAX;
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t dr = red - list[i].red;
        const int32_t dg = green - list[i].green;
        const int32_t db = blue - list[i].blue;
        const uint32_t key = (static_cast<uint32_t>(dr * dr + dg * dg + db * db) << 8) | list[i].index;
        best = std::min(best, key);
    }
    return static_cast<uint8_t>(best);
}

uint8_t NearestIndex(ColourMap& map, uint32_t red, uint32_t green, uint32_t blue) {
    const uint32_t cell = ((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3);
    if (map.cellSize[cell] == 0) ListCandidates(map, cell);
    const uint16_t size = map.cellSize[cell];
    return size == kSearchAll ? SearchIndex(map.colours, map.colourCount, red, green, blue)
                              : SearchIndex(map.pool.items + map.cellStart[cell], size, red, green, blue);
}

}  // namespace

ColourMap* MakeColourMap(const LogicalPaletteEntry* entries, int32_t colourCount, uint32_t width) {
    if (entries == nullptr || colourCount < 1 || colourCount > 256) return nullptr;
    std::unique_ptr<ColourMap> map(new (std::nothrow) ColourMap());
    if (!map || !map->pool.Allocate(kMapCandidatePool)) return nullptr;
    map->width = width;
    for (int32_t i = 0; i < colourCount; ++i) {
        const Candidate colour = {entries[i].red, entries[i].green, entries[i].blue, static_cast<uint8_t>(i)};
        const Candidate* seenEnd = map->colours + map->colourCount;
        const bool seen = std::any_of(static_cast<const Candidate*>(map->colours), seenEnd, [&](const Candidate& c) {
            return c.red == colour.red && c.green == colour.green && c.blue == colour.blue;
        });
        if (!seen) map->colours[map->colourCount++] = colour;
    }
    return map.release();
}

void MapRow(ColourMap& map, const uint8_t* row, uint8_t* indices) {
    uint32_t lastColour = UINT32_MAX;
    uint8_t lastIndex = 0;
    for (uint32_t i = 0; i < map.width; ++i, row += 3) {
        const uint32_t red = row[0], green = row[1], blue = row[2];
        const uint32_t colour = (red << 16) | (green << 8) | blue;
        if (colour != lastColour) {
            lastColour = colour;
            const uint32_t slot = CacheSlot(colour);
            if (map.cachedColour[slot] == (kCachedMark | colour)) {
                lastIndex = map.cachedIndex[slot];
            } else {
                lastIndex = NearestIndex(map, red, green, blue);
                map.cachedColour[slot] = kCachedMark | colour;
                map.cachedIndex[slot] = lastIndex;
            }
        }
        indices[i] = lastIndex;
    }
}

}  // namespace quorlan::reducer
