// The frames of a GIF file as a viewer shows them, composited one after the
// other through the library (GifReader and ViewerCanvas), each handed over
// as a true-colour picture of the whole screen, transparent where the screen
// is clear. One frame's pixels are held at a time.
#ifndef QUORLAN_CLI_PICTURE_GIFFRAMES_H
#define QUORLAN_CLI_PICTURE_GIFFRAMES_H

#include <memory>
#include <string>
#include <vector>

#include "cli/gif/GifReader.h"
#include "cli/gif/ViewerCanvas.h"
#include "cli/image/Picture.h"

namespace quorlan::cli {

class GifFrames {
public:
    // Reads the file's header and every frame's delay. The screen, and every
    // frame as it is read, are held to maxPixels. Throws a CliError naming
    // the file when it is not a GIF, is damaged or holds no image.
    GifFrames(const std::string& path, int64_t maxPixels);

    const std::string& Path() const { return reader_.Path(); }
    // The file read (InputFile.h).
    const std::string& Source() const { return reader_.Source(); }
    const GifHeader& Header() const { return reader_.Header(); }
    // One a frame, in hundredths of a second: 0 for a frame without a
    // graphic control extension, as viewers take it.
    const std::vector<int32_t>& Delays() const { return delays_; }
    // The frame's name in messages: "PATH frame N".
    std::string Name(int32_t index) const;

    // The screen as shown after frame index. Frames are composited in
    // order, so asking for an earlier frame than the last starts again
    // from the first. Throws Interrupted on Ctrl-C.
    Picture Frame(int32_t index);

private:
    void ShowNext();

    GifReader reader_;
    int64_t maxPixels_;
    std::vector<int32_t> delays_;
    std::unique_ptr<ViewerCanvas> canvas_;
    const std::vector<uint8_t>* shown_ = nullptr;
    int32_t next_ = 0;  // the frame the canvas shows next
};

// Whether the file starts as a GIF does.
bool StartsAsGif(const std::string& path);

}  // namespace quorlan::cli

#endif
