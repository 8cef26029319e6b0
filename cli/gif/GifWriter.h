// Writes a GIF file through the library: the file header with the global
// palette, then one indexed frame per call.
#ifndef QUORLAN_CLI_GIF_GIFWRITER_H
#define QUORLAN_CLI_GIF_GIFWRITER_H

#include <optional>
#include <string>

#include "cli/gif/LibraryContext.h"
#include "cli/image/Picture.h"

namespace quorlan::cli {

struct FramePlacement {
    bool useGlobalPalette = true;
    int32_t left = 0;
    int32_t top = 0;
    int32_t delay = 10;             // hundredths of a second
    int32_t transparentIndex = -1;  // none
    int32_t disposal = 1;           // 1: keep the frame, 2: clear its rectangle after it is shown
};

// Every failure throws a CliError naming the file by its display name.
class GifWriter {
public:
    GifWriter(std::string path, std::string displayName);

    // The screen size, image type and global palette come from the picture.
    // Without a loop count the file gets no looping extension. A new header
    // starts a new file, whose frames are counted from 0 in messages.
    void WriteHeader(const Picture& screen, std::optional<int32_t> loopCount);
    // Throws Interrupted when the observer cancelled.
    void WriteFrame(const Picture& picture, const FramePlacement& placement, ProgressObserver& progress,
                    const std::string& pictureName);

private:
    std::string path_;
    std::string displayName_;
    LibraryContext context_;
    int32_t framesWritten_ = 0;
};

}  // namespace quorlan::cli

#endif
