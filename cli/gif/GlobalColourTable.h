// The global colour table of a GIF file, read from its header. The library
// keeps it to itself, and the host needs it to tell a frame's local palette
// from the global one.
#ifndef QUORLAN_CLI_GIF_GLOBALCOLOURTABLE_H
#define QUORLAN_CLI_GIF_GLOBALCOLOURTABLE_H

#include <string>

#include "cli/image/Palette.h"

namespace quorlan::cli {

// Empty when the file has no global colour table or cannot be read.
Palette ReadGlobalColourTable(const std::string& path);

}  // namespace quorlan::cli

#endif
