// Reading GIF files through the library's exports as a host does, keeping
// everything the sink was given, and unpacking the delivered rows.
#ifndef QUORLAN_TESTS_SUPPORT_EXPORTREADING_H
#define QUORLAN_TESTS_SUPPORT_EXPORTREADING_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "api/Quorlan.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {

struct DeliveredFrame {
    int32_t index = -1;
    int32_t headerResult = -1;  // ReadFrameHeader
    int32_t pixelResult = -1;   // ReadAnimGIFframe
    int32_t left = -1;
    int32_t top = -1;
    int32_t transparentIndex = -1;
    int32_t delay = -1;
    int32_t controlResult = -1;  // GetFrameControl, right after ReadFrameHeader
    int32_t disposalMethod = -1;
    int32_t transparencyFlag = -1;
    int32_t hasControlExtension = -1;
    int32_t interlaced = -1;
    int32_t type = -1;  // as SetType gave it
    int32_t width = -1;
    int32_t height = -1;
    Bytes palette;                    // the SetPalette entries
    std::vector<int32_t> rowNumbers;  // as delivered, counted from the bottom
    int32_t rowBytes = 0;             // the size of each row buffer
    Bytes rows;                       // the row buffers as delivered, one after another
};

struct DeliveredFile {
    int32_t result = -1;  // ReadFileHeader
    int32_t width = -1;
    int32_t height = -1;
    int32_t imageCount = -1;
    int32_t loopCount = -1;
    std::vector<DeliveredFrame> frames;
};

// The frames to read, given the image count ReadFileHeader reported.
using FrameChoice = std::function<std::vector<int32_t>(int32_t imageCount)>;
std::vector<int32_t> EveryFrame(int32_t imageCount);

// ReadFileHeader, then ReadFrameHeader, GetFrameControl and ReadAnimGIFframe
// for each chosen frame, on a context of its own. ReadAnimGIFframe is called
// also after a failed ReadFrameHeader.
DeliveredFile ReadThroughExports(const std::string& path, const FrameChoice& choose = EveryFrame);

// The same on the host's context.
DeliveredFile ReadOnContext(ReadWriteContext* ctx, const std::string& path, const FrameChoice& choose);

// ReadFrameHeader, GetFrameControl and ReadAnimGIFframe for one frame on the
// host's context, with no ReadFileHeader before them.
DeliveredFrame ReadFrameOnContext(ReadWriteContext* ctx, const std::string& path, int32_t index);

// The bytes of each row buffer the library hands the sink.
int32_t RowBufferBytes(int32_t width);

// 1, 4 or 8 for the type codes 1, 2 and 4 or 8.
int BitsPerPixelOfType(int32_t type);

// Pixel x of a row packed at bitsPerPixel, leftmost in the high bits.
uint8_t UnpackPixel(const uint8_t* row, int bitsPerPixel, int x);

// The frame's indices, width by height, rows from the top, from the rows
// delivered; false unless every row arrived exactly once.
bool UnpackFrame(const DeliveredFrame& frame, Bytes* indices);

// Open file descriptors of this process, to show that none stays open.
int OpenDescriptorCount();

}  // namespace quorlan::testing

#endif
