// How many bytes the library writes for a frame, found by writing it into a
// scratch GIF of its own: to choose between two ways of writing a frame by
// what the file would really hold.
#ifndef QUORLAN_CLI_GIF_FRAMESIZER_H
#define QUORLAN_CLI_GIF_FRAMESIZER_H

#include <cstdint>
#include <string>

#include "cli/gif/GifWriter.h"
#include "cli/image/Picture.h"
#include "cli/support/TemporaryFile.h"

namespace quorlan::cli {

class FrameSizer {
public:
    // The scratch file lies beside destination and goes with the sizer;
    // every frame is written after a file header from screen, which must
    // outlive the sizer. Failures throw a CliError naming outputName.
    FrameSizer(const std::string& destination, const std::string& outputName, const Picture& screen);

    // The size of the scratch file holding the header and this one frame.
    // Frames compared alike differ only in their image data.
    uintmax_t BytesWith(const Picture& frame, const FramePlacement& placement, const std::string& pictureName);

private:
    TemporaryFile scratch_;
    GifWriter writer_;
    const Picture& screen_;
};

}  // namespace quorlan::cli

#endif
