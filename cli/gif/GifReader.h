// Reads a GIF file through the library: its header once, then any frame's
// header and pixels into a FrameSink.
#ifndef QUORLAN_CLI_GIF_GIFREADER_H
#define QUORLAN_CLI_GIF_GIFREADER_H

#include <string>

#include "cli/gif/FrameSink.h"
#include "cli/gif/LibraryContext.h"

namespace quorlan::cli {

struct GifHeader {
    int32_t width = 0;
    int32_t height = 0;
    int32_t imageCount = 0;
    int32_t loopCount = 1;  // 1 also when the file has no looping extension
};

// The library reports a transparent index of 0 and a delay of 5 for a frame
// without a graphic control extension.
struct FrameHeader {
    int32_t left = 0;
    int32_t top = 0;
    int32_t transparentIndex = 0;
    int32_t delay = 0;  // hundredths of a second
};

// What the graphic control extension and the image descriptor say of the
// selected frame, beyond its header.
struct FrameControl {
    int32_t disposal = 0;        // 0 to 7; 2 clears the frame's rectangle, 3 puts back what was under it
    bool transparent = false;    // the transparent index applies
    bool hasControlExtension = false;
    bool interlaced = false;
};

// How the file ends, as the library's walk over its blocks found it.
struct GifEnding {
    bool headerWhole = false;   // signature, screen descriptor and global colour table
    int32_t imagesStarted = 0;  // complete images, and one the file cuts short
    bool trailer = false;       // somewhere between blocks, maybe before more images

    // The library reads on past a trailer, but a file that has one was
    // written to its end: only a file without one is cut short inside an
    // image.
    bool CutInsideImage(int32_t imageCount) const { return !trailer && imagesStarted > imageCount; }
};

// Every failure throws a CliError naming the file and the library's reason;
// a file cut short gets a warning.
class GifReader {
public:
    explicit GifReader(std::string path);

    // The file as named, for messages.
    const std::string& Path() const { return path_; }
    // The file to read (InputFile.h).
    const std::string& Source() const { return source_; }
    const GifHeader& Header() const { return header_; }
    const GifEnding& Ending() const { return ending_; }
    // Selects the frame and gives the sink its type, size and palette.
    FrameHeader SelectFrame(int32_t index, FrameSink& sink);
    // The selected frame's control facts.
    FrameControl Control();
    // Whether the selected frame has a local colour table other than the
    // global one.
    bool HasOwnPalette();
    // Delivers the rows of the selected frame; throws Interrupted when the
    // observer cancelled.
    void ReadPixels(FrameSink& sink, ProgressObserver& progress);

private:
    std::string path_;
    std::string source_;
    LibraryContext context_;
    GifEnding ending_;
    GifHeader header_;
    int32_t selected_ = -1;
};

}  // namespace quorlan::cli

#endif
