// "-" in place of a file name: standard input for a frame, standard output
// for the GIF, as other tools take it.
#ifndef QUORLAN_CLI_SUPPORT_STANDARDSTREAM_H
#define QUORLAN_CLI_SUPPORT_STANDARDSTREAM_H

#include <string>

namespace quorlan::cli {

inline bool IsStandardStream(const std::string& path) { return path == "-"; }

}  // namespace quorlan::cli

#endif
