// Writes a GIF file through the library: the file header from the first
// picture, then one frame per picture.
#ifndef QUORLAN_CLI_GIFWRITER_H
#define QUORLAN_CLI_GIFWRITER_H

#include <optional>
#include <string>

#include "cli/LibraryContext.h"
#include "cli/Picture.h"

namespace quorlan::cli {

// How the palette of a true-colour picture is made.
struct PaletteChoice {
    PaletteMode mode = kPaletteOptimised;
    HostPalette supplied{};  // the colours for kPaletteSupplied
};

struct FramePlacement {
    bool useGlobalPalette = true;
    int32_t left = 0;
    int32_t top = 0;
    int32_t delay = 10;             // hundredths of a second
    int32_t transparentIndex = -1;  // none
};

// Every failure throws a CliError naming the file by its display name.
class GifWriter {
public:
    GifWriter(std::string path, std::string displayName, PaletteChoice palette);

    // Without a loop count the file gets no looping extension.
    void WriteHeader(const Picture& first, std::optional<int32_t> loopCount);
    // Throws Interrupted when the observer cancelled.
    void WriteFrame(const Picture& picture, const FramePlacement& placement, ProgressObserver& progress,
                    const std::string& pictureName);

private:
    std::string path_;
    std::string displayName_;
    PaletteChoice palette_;
    LibraryContext context_;
    int32_t framesWritten_ = 0;
};

}  // namespace quorlan::cli

#endif
