// Checks that an input file can be opened, so that a missing or unreadable
// file is named with the reason before any work starts.
#ifndef QUORLAN_CLI_INPUTFILE_H
#define QUORLAN_CLI_INPUTFILE_H

#include <string>

namespace quorlan::cli {

// Throws a CliError "PATH: cannot open (reason)" unless the file can be read.
void RequireReadableFile(const std::string& path);

}  // namespace quorlan::cli

#endif
