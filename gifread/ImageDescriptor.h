// An image descriptor as the readers use it.
#ifndef QUORLAN_GIFREAD_IMAGEDESCRIPTOR_H
#define QUORLAN_GIFREAD_IMAGEDESCRIPTOR_H

#include <stdint.h>

#include "gifread/FileBytes.h"
#include "platform/FileCalls.h"

namespace quorlan {

struct ImageDescriptor {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool interlaced = false;
    int32_t localTableBytes = 0;  // 0 without a local colour table
};

// Reads the descriptor's fields from the byte after the separator, leaving
// the file at the local colour table or what follows the descriptor.
Step ReadImageDescriptor(HFILE file, ImageDescriptor* descriptor);

}  // namespace quorlan

#endif
