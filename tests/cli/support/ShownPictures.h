// What a GIF shows over time, from giflib's decoding composited as browsers
// do (ViewerFrames): each picture with how long it stays, a frame that shows
// what the one before it shows taken as part of it. Two GIFs that show the
// same give the same list, however their frames are cut.
#ifndef QUORLAN_TESTS_CLI_SUPPORT_SHOWNPICTURES_H
#define QUORLAN_TESTS_CLI_SUPPORT_SHOWNPICTURES_H

#include <string>
#include <vector>

#include "tests/cli/support/ViewerFrames.h"

namespace quorlan::testing {

struct ShownPicture {
    RgbaFrame rgba;  // fully transparent pixels all (0, 0, 0, 0)
    int delay = 0;   // hundredths of a second, summed over the frames that show it
    bool operator==(const ShownPicture& other) const { return rgba == other.rgba && delay == other.delay; }
};

// Fails the running test when giflib cannot read the whole file.
std::vector<ShownPicture> ShownPictures(const std::string& gifPath);

}  // namespace quorlan::testing

#endif
