// Palettes of up to 256 colours read from a file: a GIMP palette (.gpl) or
// the palette of an indexed PNG, told apart by their contents.
#ifndef QUORLAN_CLI_ANIMATE_PALETTEFILE_H
#define QUORLAN_CLI_ANIMATE_PALETTEFILE_H

#include <string>

#include "cli/image/Palette.h"

namespace quorlan::cli {

// Throws a CliError naming the file when it is neither, holds no colour or
// more than 256, or has a line that is not a colour.
Palette ReadPaletteFile(const std::string& path);

}  // namespace quorlan::cli

#endif
