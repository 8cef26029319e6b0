// Each block of a GIF file read from the open file's position into its
// record (gifformat/BlockRecords.h). Each answers as the reads of
// gifread/FileBytes.h do: Done, an end of the file or a failed call.
#ifndef QUORLAN_GIFREAD_BLOCKPARSERS_H
#define QUORLAN_GIFREAD_BLOCKPARSERS_H

#include <stdint.h>

#include "context/Result.h"
#include "gifformat/BlockRecords.h"
#include "platform/FileCalls.h"

namespace quorlan {

// The signature: kReadWriteNotGif when the file does not begin with "GIF8",
// a file shorter than the signature included (SignatureIsGif8 in
// gifformat/DeliberateBehaviours.h).
Result ReadSignature(HFILE file);

// The screen descriptor, from the byte after the signature; the file is then
// at the global colour table or what follows the descriptor.
Result ReadScreenDescriptor(HFILE file, gif::ScreenDescriptor* screen);

// The signature and the screen descriptor, from the file's start.
Result ReadHeader(HFILE file, gif::ScreenDescriptor* screen);

// The descriptor's fields from the byte after the separator, leaving the
// file at the local colour table or what follows the descriptor.
Result ReadImageDescriptor(HFILE file, gif::ImageDescriptor* image);

// A graphic control extension after its label, up to its terminator. Its
// first sub-block holds the data; a short one is taken as far as it goes,
// the rest of the record 0, and a longer one's extra bytes are passed over;
// the sub-blocks after it are passed over as any extension's are. A first
// size byte of 0 ends it, with the record all 0 (EmptyFirstSubBlockEnds in
// gifformat/DeliberateBehaviours.h). The record is written only on Done.
Result ReadGraphicControl(HFILE file, gif::GraphicControl* control);

// An application extension after its label, up to its terminator. Its
// looping count goes to loopCount when its sub-blocks have the looping
// extension's sizes, whatever its identifier (LoopCountFromSubBlockSizes);
// a size byte of 0 ends it (EmptyFirstSubBlockEnds).
Result ReadApplicationExtension(HFILE file, int32_t* loopCount);

}  // namespace quorlan

#endif
