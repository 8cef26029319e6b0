// Making the colour table that goes into the file, and for a true-colour
// picture the colour map that turns its rows into indices.
#ifndef QUORLAN_GIFWRITE_PALETTEPREPARATION_H
#define QUORLAN_GIFWRITE_PALETTEPREPARATION_H

#include <stdint.h>

#include "context/ReadWriteContext.h"
#include "context/Result.h"
#include "host/ColourReducer.h"
#include "host/HostInterfaces.h"

namespace quorlan {

struct PaletteRequest {
    ImageSource* image;
    int32_t imageType;  // as GetType reported it
    int32_t width;      // as GetSize reported it
    int32_t height;
    int32_t paletteMode;
    const uint8_t* suppliedPalette;  // 256 entries of 4 bytes, read only in palette mode 2
    void* workspace;                 // a reducer statistics workspace (operation 2's address)
    // A frame's transparent index: 0 to 255 keeps that entry free
    // (TransparentEntryKeptFree in gifformat/DeliberateBehaviours.h);
    // anything else keeps none.
    int32_t keptFree = -1;
};

// The file header's use: stores the table size in ctx.paletteBytes, the
// packed triples in ctx.palette and, for a true-colour picture, the colour map
// in ctx.colourMap (releasing the one already there) with the number of
// entries it maps onto in ctx.colourMapColours; sets bitsPerPixel to 1, 4 or
// 8. Fails, changing nothing, only when the picture cannot be reduced, a
// buffer cannot be allocated or the reducer fails.
Result PrepareGlobalPalette(const PaletteRequest& request, ReadWriteContext& ctx, int32_t* bitsPerPixel);

// A frame's local table: ctx.paletteBytes bytes of triples into localTable
// (768 bytes) and, for a true-colour frame, its own colour map. Fails only
// when the frame cannot be reduced, a buffer cannot be allocated or the
// reducer fails.
Result PrepareLocalPalette(const PaletteRequest& request, const ReadWriteContext& ctx, uint8_t* localTable,
                           ReducerHandle* frameColourMap);

// A true-colour frame on the global table whose kept-free entry is one that
// ctx.colourMap maps onto gets a map of its own onto the same entries but
// that one; otherwise none is made and *frameColourMap stays 0. Fails only
// when the reducer fails.
Result MapGlobalTableForFrame(const PaletteRequest& request, const ReadWriteContext& ctx,
                              ReducerHandle* frameColourMap);

}  // namespace quorlan

#endif
