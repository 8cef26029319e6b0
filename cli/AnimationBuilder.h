// Builds an animated GIF from a sequence of pictures, loaded one at a time,
// into a temporary file that replaces the output only when every frame has
// been written.
#ifndef QUORLAN_CLI_ANIMATIONBUILDER_H
#define QUORLAN_CLI_ANIMATIONBUILDER_H

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/GifWriter.h"
#include "cli/ProgressBar.h"

namespace quorlan::cli {

// Which frames go on the global colour table.
enum class PalettePlacement {
    // True colour: with an optimised palette every frame but the first (from
    // which the global table is made) gets a local table; with the fixed or
    // a supplied palette all use the global one. Indexed: a frame whose
    // palette equals the first frame's uses the global table, any other a
    // local one.
    Automatic,
    Global,  // every frame on the global table
    Local,   // every frame with a local table
};

struct AnimationSettings {
    std::vector<int32_t> delays;       // one per frame, in hundredths of a second
    std::optional<int32_t> loopCount;  // none: no looping extension
    PaletteChoice palette;
    PalettePlacement placement = PalettePlacement::Automatic;
    int32_t transparentIndex = -1;  // none
    int32_t left = 0;
    int32_t top = 0;
};

// The frames, by number: a name for messages and a loader.
struct FrameFeed {
    std::function<std::string(size_t)> name;
    std::function<Picture(size_t)> load;
};

// Writes settings.delays.size() frames, at least one. The first picture sets the screen
// size and the image type; a later one of another type, or wider, is
// refused. Throws a CliError, or Interrupted, and then leaves any existing
// output as it was.
void BuildAnimation(const std::string& outputPath, const FrameFeed& frames, const AnimationSettings& settings,
                    ProgressBar& progress);

}  // namespace quorlan::cli

#endif
