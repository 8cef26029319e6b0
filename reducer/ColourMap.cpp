/*
 * Turns RGB rows into palette indices, asking first the previous pixel, then the cache, and only
 * then a search of the cell's candidate list. MakeColourMap stores just the distinct colours;
 * block and cell lists are made by the first pixel that needs them, so MapRow writes to the map
 * and two threads must not map through the same one at once. The colours stay fixed once the map
 * is made, which is why lists and cached answers are not renewed.
 */
#include "reducer/ColourMap.h"

#include <algorithm>
#include <memory>
#include <new>

namespace quorlan::reducer {
namespace {

// Cannot be mistaken for a list length, since a list holds at most 256 colours.
constexpr uint16_t kSearchAll = 0xFFFF;
constexpr int32_t kCellWidth = 8;
constexpr int32_t kBlockWidth = 32;
// Sets the bit above the 24 of a colour, so that cached black (0x1000000) differs from an empty
// slot (0).
constexpr uint32_t kCachedMark = 1u << 24;

// The product wraps at 32 bits and its top 15 bits pick a slot from 0 to 32767, so the shift has
// to agree with kMapCacheSlots.
uint32_t CacheSlot(uint32_t rgb) { return (rgb * 2654435761u) >> 17; }  // 15 bits

// Writes the positions (in map.colours) of those of the `among` colours that
// can be nearest to some colour of the box of `width` levels per channel
// from `low`; returns how many. A colour of the box is never farther from
// its nearest colour than the least of the colours' greatest distances to
// the box, so any colour whose least distance is above that cannot be it.
uint32_t NearColours(const ColourMap& map, const uint8_t* among, uint32_t amongCount, const int32_t* low,
                     int32_t width, uint8_t* out) {
    int32_t least[256] = {};
    int32_t greatest[256] = {};
    for (int axis = 0; axis < 3; ++axis) {
        const int32_t* level = map.colourLevel[axis];
        const int32_t from = low[axis], to = low[axis] + width - 1;
        for (uint32_t i = 0; i < amongCount; ++i) {
            const int32_t v = level[among[i]];
            // For a box from 32 to 63, level 20 is 12 outside and at most 43 across; level 40 is 0
            // outside and at most 23 across.
            const int32_t outside = std::max(std::max(from - v, v - to), 0);
            const int32_t across = std::max(v - from, to - v);
            least[i] += outside * outside;
            greatest[i] += across * across;
        }
    }
    int32_t bound = INT32_MAX;
    for (uint32_t i = 0; i < amongCount; ++i) bound = std::min(bound, greatest[i]);
    uint32_t n = 0;
    for (uint32_t i = 0; i < amongCount; ++i) {
        // The colour that set the bound passes this test itself, so a non-empty `among` gives a
        // non-empty list. That lets a size of 0 mean "not listed yet". Equality must pass too, or
        // a tied colour with a lower index could be lost.
        if (least[i] <= bound) out[n++] = among[i];
    }
    return n;
}

void ListBlock(ColourMap& map, uint32_t block) {
    // Block numbers hold three bits per channel, red highest: block 83 is 1, 2, 3 and begins at
    // levels 32, 64, 96.
    const int32_t low[3] = {static_cast<int32_t>((block >> 6) * kBlockWidth),
                            static_cast<int32_t>(((block >> 3) & 7) * kBlockWidth),
                            static_cast<int32_t>((block & 7) * kBlockWidth)};
    uint8_t all[256];
    for (uint32_t i = 0; i < map.colourCount; ++i) all[i] = static_cast<uint8_t>(i);
    map.blockSize[block] =
        static_cast<uint16_t>(NearColours(map, all, map.colourCount, low, kBlockWidth, map.blockColours[block]));
}

void ListCandidates(ColourMap& map, uint32_t cell) {
    const uint32_t red = cell >> 10, green = (cell >> 5) & 31, blue = cell & 31;
    const uint32_t block = ((red >> 2) << 6) | ((green >> 2) << 3) | (blue >> 2);
    // The cell lies wholly inside its block, so a colour ruled out for the block cannot be nearest
    // anywhere in the cell.
    if (map.blockSize[block] == 0) ListBlock(map, block);
    const int32_t low[3] = {static_cast<int32_t>(red * kCellWidth), static_cast<int32_t>(green * kCellWidth),
                            static_cast<int32_t>(blue * kCellWidth)};
    uint8_t near[256];
    const uint32_t listed = NearColours(map, map.blockColours[block], map.blockSize[block], low, kCellWidth, near);
    // poolUsed never passes the pool's size, so the subtraction cannot wrap. A cell that does not
    // fit is marked for good, while a later cell with a shorter list may still fit.
    if (listed > kMapCandidatePool - map.poolUsed) {
        map.cellSize[cell] = kSearchAll;
        return;
    }
    Candidate* list = map.pool.items + map.poolUsed;
    for (uint32_t i = 0; i < listed; ++i) list[i] = map.colours[near[i]];
    map.cellStart[cell] = map.poolUsed;
    map.cellSize[cell] = static_cast<uint16_t>(listed);
    map.poolUsed += listed;
}

// The squared distance (at most 3 * 255 * 255, 18 bits) goes above the
// index, so the smallest key is the nearest colour with the lowest index.
uint8_t SearchIndex(const Candidate* list, uint32_t count, int32_t red, int32_t green, int32_t blue) {
    // Distance 5 at index 3 gives key 1283, and at index 7 gives 1287, so index 3 wins; the cast
    // below keeps only the index byte. The list must hold at least one colour.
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
    // Listing leaves either a length or kSearchAll, both non-zero, so it happens once per cell.
    if (map.cellSize[cell] == 0) ListCandidates(map, cell);
    const uint16_t size = map.cellSize[cell];
    return size == kSearchAll ? SearchIndex(map.colours, map.colourCount, red, green, blue)
                              : SearchIndex(map.pool.items + map.cellStart[cell], size, red, green, blue);
}

}  // namespace

ColourMap* MakeColourMap(const LogicalPaletteEntry* entries, int32_t colourCount, uint32_t width) {
    if (entries == nullptr || colourCount < 1 || colourCount > 256) return nullptr;
    // The parentheses zero the whole map, which marks blocks and cells as unlisted, cache slots as
    // empty and the pool as unused.
    std::unique_ptr<ColourMap> map(new (std::nothrow) ColourMap());
    if (!map || !map->pool.Allocate(kMapCandidatePool)) return nullptr;
    map->formatWord = kColourMapFormatWord;
    map->width = width;
    for (int32_t i = 0; i < colourCount; ++i) {
        // Skipped entries still use up their number: `i` goes into the candidate, so the indices
        // written out are those of the caller's palette.
        if ((entries[i].flags & kReducerReservedEntry) != 0) continue;
        const Candidate colour = {entries[i].red, entries[i].green, entries[i].blue, static_cast<uint8_t>(i)};
        const Candidate* seenEnd = map->colours + map->colourCount;
        const bool seen = std::any_of(static_cast<const Candidate*>(map->colours), seenEnd, [&](const Candidate& c) {
            return c.red == colour.red && c.green == colour.green && c.blue == colour.blue;
        });
        if (seen) continue;
        map->colourLevel[0][map->colourCount] = colour.red;
        map->colourLevel[1][map->colourCount] = colour.green;
        map->colourLevel[2][map->colourCount] = colour.blue;
        map->colours[map->colourCount++] = colour;
    }
    // The searches need at least one colour.
    if (map->colourCount == 0) return nullptr;
    return map.release();
}

ColourMap* ColourMapAt(ReducerHandle handle) {
    ColourMap* map = reinterpret_cast<ColourMap*>(handle);
    return map != nullptr && map->formatWord == kColourMapFormatWord ? map : nullptr;
}

void DestroyColourMap(ColourMap* map) {
    map->formatWord = 0;
    delete map;
}

void MapRow(ColourMap& map, const uint8_t* row, uint8_t* indices) {
    // No 24-bit colour equals this value, so the first pixel is always looked up.
    uint32_t lastColour = UINT32_MAX;
    uint8_t lastIndex = 0;
    for (uint32_t i = 0; i < map.width; ++i, row += 3) {
        const uint32_t red = row[0], green = row[1], blue = row[2];
        const uint32_t colour = (red << 16) | (green << 8) | blue;
        if (colour != lastColour) {
            lastColour = colour;
            const uint32_t slot = CacheSlot(colour);
            // The whole colour is compared, so two colours that share a slot only push each other
            // out and cost a new search.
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
