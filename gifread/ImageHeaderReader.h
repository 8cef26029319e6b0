// One image's header as the frame header export reads it: the graphic control
// values met on the way to it, its descriptor and its local colour table.
#ifndef QUORLAN_GIFREAD_IMAGEHEADERREADER_H
#define QUORLAN_GIFREAD_IMAGEHEADERREADER_H

#include <stdint.h>

#include "context/Result.h"
#include "context/FrameControl.h"
#include "context/FrameDirectory.h"
#include "platform/FileCalls.h"

namespace quorlan {

// What a frame reports when no graphic control extension precedes it
// (TransparentIndexOfEveryFrame and DelayWithoutControlExtension in
// gifformat/DeliberateBehaviours.h).
constexpr int32_t kDefaultTransparentIndex = 0;
constexpr int32_t kDefaultDelay = 5;

// Finds image index in the file open from path (through the directory,
// which it keeps up to date) and stores its size, its local colour table as
// stored (table holds 768 bytes; tableBytes is 0 without one), its position,
// the transparent index and delay of the last graphic control extension
// before it (the defaults without one; neither is stored when the image is
// not found), and its frame control facts (see LocateImageFrom; interlaced
// from its descriptor): Done once the byte after the extensions that follow
// the local colour table is read; kReadWriteNoSuchImage when the image is not
// found, and damaged in this image when the file ends or fails first.
Result ReadImageHeader(FrameDirectory& directory, const char* path, HFILE file, int32_t index, int32_t* width,
                       int32_t* height, uint8_t* table, int32_t* tableBytes, int32_t* left, int32_t* top,
                       int32_t* transparentIndex, int32_t* delay, FrameControl* control);

}  // namespace quorlan

#endif
