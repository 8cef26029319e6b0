/*
 * Has giflib decode the whole file into memory, then copies what tests compare into plain values,
 * so the result stays valid after giflib's own memory is freed. A file that fails to open or to
 * decode returns early with giflib's error code and no frames, even if some were decoded before
 * the failure. Both paths past a successful open close the file.
 */
#include "tests/support/GiflibReadBack.h"

#include <gif_lib.h>

#include <cstring>

namespace quorlan::testing {
namespace {

std::vector<uint8_t> Triples(const ColorMapObject* map) {
    // A missing colour map gives an empty vector, which is how a frame without a local table
    // shows.
    std::vector<uint8_t> bytes;
    if (map == nullptr) return bytes;
    for (int i = 0; i < map->ColorCount; ++i) {
        bytes.push_back(map->Colors[i].Red);
        bytes.push_back(map->Colors[i].Green);
        bytes.push_back(map->Colors[i].Blue);
    }
    return bytes;
}

// The looping extension's count, or -1: an application block "NETSCAPE2.0"
// followed by a sub-block 1, count low, count high.
int LoopCount(const ExtensionBlock* blocks, int count) {
    // A match needs two neighbouring blocks, so a list of none or one is never read.
    for (int i = 0; i + 1 < count; ++i) {
        const ExtensionBlock& application = blocks[i];
        const ExtensionBlock& data = blocks[i + 1];
        // The length is tested first, which keeps the 11-byte compare inside the block.
        if (application.Function != APPLICATION_EXT_FUNC_CODE || application.ByteCount != 11) continue;
        if (std::memcmp(application.Bytes, "NETSCAPE2.0", 11) != 0) continue;
        if (data.Function != CONTINUE_EXT_FUNC_CODE || data.ByteCount < 3 || data.Bytes[0] != 1) continue;
        // The shift binds before the or: low byte 2 and high byte 1 give 2 | 256 = 258.
        return data.Bytes[1] | data.Bytes[2] << 8;
    }
    return -1;
}

}  // namespace

DecodedGif ReadWithGiflib(const std::string& path) {
    DecodedGif result;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) {
        result.error = error;
        return result;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        // The code is read before the close, which frees gif.
        result.error = gif->Error;
        DGifCloseFile(gif, &error);
        return result;
    }
    result.ok = true;
    result.screenWidth = gif->SWidth;
    result.screenHeight = gif->SHeight;
    result.globalTable = Triples(gif->SColorMap);
    result.loopCount = LoopCount(gif->ExtensionBlocks, gif->ExtensionBlockCount);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        // giflib keeps extensions with the image that follows them, and only those after the last
        // image with the file. A loop block ahead of the first frame is therefore found here, and
        // the first count found stays.
        if (result.loopCount < 0) result.loopCount = LoopCount(image.ExtensionBlocks, image.ExtensionBlockCount);
        DecodedFrame frame;
        frame.left = image.ImageDesc.Left;
        frame.top = image.ImageDesc.Top;
        frame.width = image.ImageDesc.Width;
        frame.height = image.ImageDesc.Height;
        frame.interlaced = image.ImageDesc.Interlace;
        frame.localTable = Triples(image.ImageDesc.ColorMap);
        const size_t pixels = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
        if (image.RasterBits != nullptr) frame.indices.assign(image.RasterBits, image.RasterBits + pixels);
        GraphicsControlBlock control;
        // This fails for a frame without a graphic control block, which then keeps the default
        // values of DecodedFrame.
        if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
            for (int b = 0; b < image.ExtensionBlockCount; ++b)
                frame.hasControl |= image.ExtensionBlocks[b].Function == GRAPHICS_EXT_FUNC_CODE;
            frame.delay = control.DelayTime;
            frame.transparentIndex = control.TransparentColor;
            frame.disposal = control.DisposalMode;
        }
        result.frames.push_back(frame);
    }
    DGifCloseFile(gif, &error);
    return result;
}

}  // namespace quorlan::testing
