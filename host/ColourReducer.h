/*
 * The colour-reduction library, known by operation numbers only.
 *
 * It gathers colour statistics of true-colour rows, derives palettes of at
 * most 256 colours and converts true-colour rows into palette indices. The
 * GIF library calls it but does not contain it; on Windows it is a DLL of its
 * own that exports these operations by ordinal (the number in the name), and
 * the GIF library imports them by ordinal.
 *
 * True-colour pixels are 3 bytes each, in the order red, green, blue.
 *
 * A workspace's first 32-bit word is its format word, 0x01575251 ("QRW" and
 * format 1 in memory order). The GIF library hands it to operation 10 in mode
 * 15; the reducer uses it only to tell its workspaces from other memory.
 * After operation 7 has derived a palette the workspace starts fresh
 * statistics, so the next palette comes from the rows added after it.
 *
 * The fixed palette of mode 21 is the 6 x 6 x 6 colour cube: entry
 * 36 r + 6 g + b (r, g, b from 0 to 5) is (51 r, 51 g, 51 b), entries 216 to
 * 255 are zero and the count is 216.
 *
 * A colour map gives each pixel the nearest of its colours by squared RGB
 * distance, ties going to the lowest index. Each thread uses its own
 * workspaces and maps; the reducer keeps no state of its own.
 *
 * Call orders the GIF library keeps:
 *   context:          1, 2 at construction; 4, 3, then 12 for a stored map
 *   derived palette:  5 for every row from the top, 6, 7, then 10 (mode 15)
 *   fixed palette:    10 (mode 21, 216 colours)
 *   caller's palette: 10 (mode 15, 256 colours) on a record the library filled
 *   each frame:       1, 2; 11 per true-colour row; 4, 3; 12 for its own map
 * A true-colour frame with a transparent index keeps that entry out of its
 * map: a derived palette asks 6 for 255 groups, a fixed one is mapped again
 * (10 in mode 21, 12, then 10 in mode 15 with the entry reserved), and on
 * the global table the frame maps the header's entries itself (10, mode 15).
 */
#ifndef QUORLAN_HOST_COLOURREDUCER_H
#define QUORLAN_HOST_COLOURREDUCER_H

#include <stdint.h>

#if defined(_WIN32)
#define QUORLAN_REDUCERCALL __cdecl
#else
#define QUORLAN_REDUCERCALL
#endif

#if defined(QUORLAN_BUILDING_REDUCER)
#if defined(_WIN32)
#define QUORLAN_REDUCER_API __declspec(dllexport)
#else
#define QUORLAN_REDUCER_API __attribute__((visibility("default")))
#endif
#else
#define QUORLAN_REDUCER_API
#endif

/* A pointer-sized handle: 32 bits on the 32-bit target, 0 for none. */
typedef uintptr_t ReducerHandle;

/* The shape of the Windows LOGPALETTE record with room for 256 entries. */
struct LogicalPaletteEntry {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t flags;
};

struct LogicalPalette {
    uint16_t version; /* 0x300 */
    uint16_t count;
    LogicalPaletteEntry entries[256];
};

/* Operation 6 writes up to 256 of these; the GIF library never looks inside. */
enum : int32_t { kReducerGroupRecordBytes = 28, kReducerMaxGroups = 256 };

/* A flags byte with this bit set (the LOGPALETTE's reserved flag) keeps the
 * entry out of the colour map that mode 15 makes: no pixel is mapped onto it. */
enum : uint8_t { kReducerReservedEntry = 0x01 };

/* Operation 10's modes. */
enum : int32_t { kReducerMapOntoPalette = 15, kReducerMapOntoFixedPalette = 21 };
enum : int32_t { kReducerFixedPaletteColours = 216 };

#ifdef __cplusplus
extern "C" {
#endif

/* Every operation given a null or foreign handle or address, or left without
 * memory, answers 0 (null for 1, 2 and 10) and changes nothing it was not
 * given; 1 is success for the others. A statistics workspace takes its tables
 * with its first row, so one that never sees a row costs little. */

/* 1: make a new, empty statistics workspace and return its handle; 0 without
 * memory. */
QUORLAN_REDUCER_API ReducerHandle QUORLAN_REDUCERCALL ColourReducerOp1(void);
/* 2: the workspace's address; its first 32-bit word is the value given to 10. */
QUORLAN_REDUCER_API void* QUORLAN_REDUCERCALL ColourReducerOp2(ReducerHandle workspace);
/* 3: destroy the workspace. Always called right after 4. */
QUORLAN_REDUCER_API int32_t QUORLAN_REDUCERCALL ColourReducerOp3(ReducerHandle workspace);
/* 4: give up the address that 2 returned. */
QUORLAN_REDUCER_API int32_t QUORLAN_REDUCERCALL ColourReducerOp4(ReducerHandle workspace);
/* 5: add one row of pixelCount true-colour pixels to the statistics (a row
 * of none adds nothing and succeeds). 0 when
 * the tables for them cannot be had: the statistics gathered so far are then
 * dropped, so that no palette comes from part of a picture. */
QUORLAN_REDUCER_API int32_t QUORLAN_REDUCERCALL ColourReducerOp5(const uint8_t* row, int32_t pixelCount,
                                                                 void* workspace);
/* 6: cut the statistics into at most maxGroups (up to 256) groups of 28-byte
 * records (seven 32-bit integers: the inclusive red, green and blue bounds of
 * a box of colour levels, low before high, and its volume in levels);
 * returns the number of groups: 0 without rows, and 0 without memory for the
 * cut, which drops the statistics. A picture of at most maxGroups distinct
 * colours gets one group, and so one palette entry, per colour. */
QUORLAN_REDUCER_API int32_t QUORLAN_REDUCERCALL ColourReducerOp6(void* workspace, void* groups,
                                                                 int32_t maxGroups);
/* 7: derive the palette of the groups into the record: version 0x300, the
 * count and entries (red, green, blue, flags 0); unused entries are zeroed.
 * Without rows the count is 0. Returns 0, with a count of 0, when memory for
 * the cut or its refinement runs out; the statistics are then dropped. */
QUORLAN_REDUCER_API int32_t QUORLAN_REDUCERCALL ColourReducerOp7(void* workspace, LogicalPalette* palette,
                                                                 void* groups, int32_t groupCount);
/* 10: make a colour map. Arguments: 1, colour count, mode, value, palette,
 * 0, 0, 0, width - 1, 0. Mode 15 maps onto the record's first colourCount
 * entries but those flagged kReducerReservedEntry (value: the workspace's
 * first word); mode 21 with 216 colours and value 0 fills the record with the
 * fixed palette and maps onto it. Returns 0 for any other mode, a colour
 * count below 1, no entry left to map onto, or without memory; counts above
 * 256 map onto all 256 entries. */
QUORLAN_REDUCER_API ReducerHandle QUORLAN_REDUCERCALL ColourReducerOp10(int32_t one, int32_t colourCount,
                                                                        int32_t mode, int32_t value,
                                                                        LogicalPalette* palette, int32_t zero1,
                                                                        int32_t zero2, int32_t zero3,
                                                                        int32_t lastColumn, int32_t zero4);
/* 11: convert one row of true-colour pixels (lastColumn + 1 of them) into
 * one index byte per pixel. */
QUORLAN_REDUCER_API int32_t QUORLAN_REDUCERCALL ColourReducerOp11(const uint8_t* trueColourRow,
                                                                  uint8_t* indexRow, ReducerHandle map);
/* 12: release a colour map. */
QUORLAN_REDUCER_API int32_t QUORLAN_REDUCERCALL ColourReducerOp12(ReducerHandle map);

#ifdef __cplusplus
}
#endif

#endif
