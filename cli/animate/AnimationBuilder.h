// Builds an animated GIF from a sequence of pictures, loaded one at a time,
// into a temporary file that replaces the output only when every frame has
// been written.
//
// True-colour pictures get one palette from the colour statistics of all
// frames (of an even sample of them for long animations), or one each with
// local palettes; indexed pictures keep theirs. The host maps the pixels
// and hands the library indexed frames, which FrameDifferencer cuts down.
#ifndef QUORLAN_CLI_ANIMATE_ANIMATIONBUILDER_H
#define QUORLAN_CLI_ANIMATE_ANIMATIONBUILDER_H

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/animate/FrameReducer.h"
#include "cli/gif/GifWriter.h"
#include "cli/support/ProgressBar.h"
#include "cli/support/TemporaryFile.h"

namespace quorlan::cli {

struct AnimationSettings {
    std::vector<int32_t> delays;       // one per frame, in hundredths of a second
    std::optional<int32_t> loopCount;  // none: no looping extension
    ReductionSettings reduction;
    bool optimise = true;  // frame differencing, and identical frames merged
    int32_t lossiness = 0;  // lossy LZW, 0 to 200; 0: none
};

// The frames, by number: a name for messages and a loader.
struct FrameFeed {
    std::function<std::string(size_t)> name;
    std::function<Picture(size_t)> load;
};

// The frames whose statistics make the palette: all of them, or every k-th
// so that at most about maxPixels pixels are read.
std::vector<size_t> StatisticsSample(size_t frameCount, size_t pixelsPerFrame, size_t maxPixels);

// Writes settings.delays.size() frames, at least one, into the temporary
// output, named outputName in messages (scratch files go beside its
// destination). Optimised, a frame that shows what the one before it shows
// is not written: its delay goes to that one, as long as the sum fits in a
// GIF's 65535. The first picture sets the screen
// size and the image type; a later one of another type, or wider, is
// refused. Throws a CliError, or Interrupted.
void WriteAnimation(const TemporaryFile& output, const std::string& outputName, const FrameFeed& frames,
                    const AnimationSettings& settings, ProgressBar& progress);

// WriteAnimation into a temporary file beside the output that replaces it
// only when every frame has been written: a failure leaves any existing
// output as it was.
void BuildAnimation(const std::string& outputPath, const FrameFeed& frames, const AnimationSettings& settings,
                    ProgressBar& progress);

}  // namespace quorlan::cli

#endif
