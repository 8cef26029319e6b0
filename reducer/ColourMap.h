// A colour map: converts true-colour rows into the indices of the nearest
// palette colours (squared RGB distance, ties to the lowest index).
//
// The colour space is divided into cells of 8 x 8 x 8 levels, and those into
// blocks of 4 x 4 x 4 cells. The first pixel that falls into a cell lists the
// palette colours that can be nearest to some colour of the cell, choosing
// among those listed for its block; later pixels of the cell search that
// short list exactly. A direct-mapped cache of recent colours answers repeated colours
// without a search.
#ifndef QUORLAN_REDUCER_COLOURMAP_H
#define QUORLAN_REDUCER_COLOURMAP_H

#include <cstdint>

#include "host/ColourReducer.h"
#include "reducer/OwnedArray.h"

namespace quorlan::reducer {

constexpr uint32_t kMapCells = 32 * 32 * 32;
constexpr uint32_t kMapBlocks = 8 * 8 * 8;
constexpr uint32_t kMapCandidatePool = 1u << 19;
constexpr uint32_t kMapCacheSlots = 1u << 15;

struct Candidate {
    uint8_t red, green, blue, index;
};

// The map's first word, "QRM" and format 1 in memory order: it tells a map
// of this reducer from other memory.
constexpr uint32_t kColourMapFormatWord = 0x014D5251;

struct ColourMap {
    uint32_t formatWord;
    uint32_t width;        // pixels per row
    uint32_t colourCount;  // distinct palette colours
    Candidate colours[256];  // each distinct unreserved colour once, at its lowest index, in index order
    int32_t colourLevel[3][256];  // the same colours' red, green and blue levels
    uint8_t blockColours[kMapBlocks][256];  // positions in `colours` that can be nearest in the block
    uint16_t blockSize[kMapBlocks];          // 0 until listed
    uint32_t cellStart[kMapCells];  // where the cell's list begins in the pool
    uint16_t cellSize[kMapCells];   // list length; 0 until listed, kSearchAll when the pool was full
    OwnedArray<Candidate> pool;
    uint32_t poolUsed;
    uint32_t cachedColour[kMapCacheSlots];  // kCachedMark | 0xRRGGBB, or 0 for an empty slot
    uint8_t cachedIndex[kMapCacheSlots];
};

// A map onto the first colourCount (1 to 256) entries, but those flagged
// kReducerReservedEntry, for rows of width pixels; nullptr when every entry
// is reserved, or without memory.
ColourMap* MakeColourMap(const LogicalPaletteEntry* entries, int32_t colourCount, uint32_t width);
// The map that a handle of operation 10 names, or nullptr for anything else.
ColourMap* ColourMapAt(ReducerHandle handle);
// Takes the format word away, so that the handle is refused from then on, and
// releases the map.
void DestroyColourMap(ColourMap* map);
void MapRow(ColourMap& map, const uint8_t* row, uint8_t* indices);

}  // namespace quorlan::reducer

#endif
