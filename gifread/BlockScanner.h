// Walking a GIF file's block structure: counting its images and finding one
// of them. The count and the walks record in a frame directory where each
// image's walk begins, and later walks start from there when the file is
// still the one scanned.
#ifndef QUORLAN_GIFREAD_BLOCKSCANNER_H
#define QUORLAN_GIFREAD_BLOCKSCANNER_H

#include <stdint.h>

#include "context/FileEnding.h"
#include "context/FrameControl.h"
#include "context/FrameDirectory.h"
#include "context/Result.h"
#include "platform/FileCalls.h"

namespace quorlan {

// Counts the complete images in the file opened from path, read from its
// start; the file stays open. Done with the count in imageCount (a file that
// merely ends early counts the images completed before its end);
// kReadWriteNotGif when it does not begin with "GIF8", and a failed call
// when a read or seek fails, imageCount then untouched.
// largestLocalTableBits receives the bits per entry (1 to 8) of the largest
// local colour table among the images' descriptors, 0 when none has one.
// With a directory, builds it anew for this path and file (or leaves it
// answering for nothing when the file's identity cannot be told). With
// ending, stores how the file ends unless the count fails: whether the
// header is whole, the images started (one more than counted when the file
// ends inside an image's data) and whether a trailer byte stood between
// blocks, wherever (the walk goes on past it: ImagesAfterTheTrailer in
// gifformat/DeliberateBehaviours.h).
Result CountImagesIn(HFILE file, const char* path, int32_t* imageCount, int32_t* largestLocalTableBits,
                     FrameDirectory* directory, FileEnding* ending = nullptr);

// Positions the file opened from path just after the separator byte of image
// index (at the descriptor's 9 remaining bytes): Done, or kReadWriteNoSuchImage
// when the file ends or fails first. The delay and transparent index of every
// graphic control extension met on the way are stored, so the values left
// are those of the last one before the image (ControlValuesCarriedOver in
// gifformat/DeliberateBehaviours.h); without one the variables keep what the
// caller put there. control receives the disposal method and transparency
// flag of the last graphic control extension after the previous image (all 0
// or false without one, and interlaced false: the descriptor is not read
// here). The walk starts from the directory's nearest checkpoint when the
// directory answers for this path and the open file and the checkpoint's
// offset holds the byte the scan read there; otherwise it walks from the
// start, wherever the file stands, and builds the directory anew. Either
// walk gives the same results.
Result LocateImageFrom(FrameDirectory& directory, const char* path, HFILE file, int32_t index,
                       int32_t* transparentIndex, uint16_t* delay, FrameControl* control);

}  // namespace quorlan

#endif
