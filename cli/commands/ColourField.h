// The demo's animation, drawn in code: a field of colour that drifts across
// the picture and comes back to where it started after the last frame.
#ifndef QUORLAN_CLI_COMMANDS_COLOURFIELD_H
#define QUORLAN_CLI_COMMANDS_COLOURFIELD_H

#include "cli/image/Picture.h"

namespace quorlan::cli {

// Frame `frame` of `frameCount`, true colour.
Picture DrawColourField(int32_t frame, int32_t frameCount, int32_t width, int32_t height);

}  // namespace quorlan::cli

#endif
