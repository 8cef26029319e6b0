// The record that carries what one export leaves for the next.
#ifndef QUORLAN_CONTEXT_READWRITECONTEXT_H
#define QUORLAN_CONTEXT_READWRITECONTEXT_H

#include <stdint.h>

#include "context/Result.h"
#include "context/FileEnding.h"
#include "context/FileVersion.h"
#include "context/FrameColourTable.h"
#include "context/FrameControl.h"
#include "context/FrameDirectory.h"
#include "context/HeldFile.h"
#include "host/ColourReducer.h"

enum : int32_t { kContextPaletteBytes = 1024 };

// What a new context writes: restore the area to what it was before the frame
// (DisposalRestoreToPrevious in gifformat/DeliberateBehaviours.h).
constexpr int32_t kDisposalRestoreToPrevious = 3;

// Reading: palette holds the global colour table as 4-byte entries (red,
// green, blue, 0) and width/height/frameNumber/bitsPerPixel describe the frame
// the last ReadFrameHeader selected. Writing: palette holds the global table
// as 3-byte triples exactly as written, width/height are the logical screen and
// frameNumber counts the frames appended. frameControl holds the facts of the
// frame the last successful ReadFrameHeader selected while frameSelected is
// set, and frameColourTable says whether it has a local colour table;
// fileEnding is how the file whose header was read last ends; frameDisposal
// is the disposal method every written frame gets.
// headerVersion is the file version that imageType and the global palette
// were read from (by ReadFileHeader, or by a ReadFrameHeader that found the
// file changed), frameVersion the one the last successful ReadFrameHeader
// selected its frame from.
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
    // How many entries of the global table colourMap maps onto, so that a
    // frame can map onto the same ones with its transparent entry left out.
    int32_t colourMapColours = 0;
    quorlan::FrameControl frameControl;
    quorlan::FrameColourTable frameColourTable;
    bool frameSelected = false;
    quorlan::FileEnding fileEnding;
    int32_t frameDisposal = kDisposalRestoreToPrevious;
    quorlan::FileVersion headerVersion;
    quorlan::FileVersion frameVersion;
    // Where the images of the file last counted begin; only a shortcut.
    quorlan::FrameDirectory directory;
    // The whole of the small file read last, for the calls that follow.
    quorlan::HeldFile held;
    // Why the last call failed; kReadWriteOk after a success.
    quorlan::Result failure;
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
