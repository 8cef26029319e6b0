// The record that carries what one export leaves for the next.
#ifndef QUORLAN_API_READWRITECONTEXT_H
#define QUORLAN_API_READWRITECONTEXT_H

#include <stdint.h>

#include "host/ColourReducer.h"

enum : int32_t { kContextPaletteBytes = 1024 };

// Reading: palette holds the global colour table as 4-byte entries (red,
// green, blue, 0) and width/height/frameNumber/bitsPerPixel describe the frame
// the last ReadFrameHeader selected. Writing: palette holds the global table
// as 3-byte triples exactly as written, width/height are the logical screen and
// frameNumber counts the frames appended.
class ReadWriteContext {
public:
    ReadWriteContext() = default;
    ReadWriteContext(const ReadWriteContext&) = delete;
    ReadWriteContext& operator=(const ReadWriteContext&) = delete;

    uint8_t* palette = nullptr;
    int32_t paletteBytes = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t frameNumber = 0;
    int32_t bitsPerPixel = 0;
    int32_t imageType = 0;
    ReducerHandle histogramHandle = 0;
    void* histogram = nullptr;
    ReducerHandle colourMap = 0;
};

namespace quorlan {

// Makes a context with its zeroed palette buffer and statistics workspace, or
// returns null, having released what it took, when memory runs out or the
// reducer makes no workspace.
ReadWriteContext* CreateContext();

// Releases the palette buffer, the workspace (operations 4 then 3) and a
// stored colour map (operation 12), then the record. Null does nothing.
void DestroyContext(ReadWriteContext* ctx);

}  // namespace quorlan

#endif
