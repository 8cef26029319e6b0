// How a GIF file ends, as the walk over its blocks that counts its images
// finds it: a host tells a file cut short, and where, from a whole one.
#ifndef QUORLAN_CONTEXT_FILEENDING_H
#define QUORLAN_CONTEXT_FILEENDING_H

#include <stdint.h>

namespace quorlan {

// walked is false until a walk reaches the end of the file; the other fields
// mean something only then.
struct FileEnding {
    bool walked = false;
    bool headerWhole = false;   // signature, screen descriptor and global colour table
    int32_t imagesStarted = 0;  // complete images, and one whose descriptor is whole but whose data is cut short
    bool trailer = false;       // a trailer byte stands at a block boundary
};

}  // namespace quorlan

#endif
