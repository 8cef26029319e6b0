// Opens each input once, so that a missing or unreadable file is named with
// the reason before any work starts, and so that a FIFO, /dev/stdin or "-"
// (standard input) can be read at all: those are copied once into a
// temporary regular file, which the commands and the library (which opens a
// path on every call) then read as often as they need.
#ifndef QUORLAN_CLI_SUPPORT_INPUTFILE_H
#define QUORLAN_CLI_SUPPORT_INPUTFILE_H

#include <string>

namespace quorlan::cli {

// The path to read the input by: the input's own for a regular file, the
// copy's for anything else, made on the first call and kept to the end of
// the run. Throws a CliError "PATH: cannot open (reason)" unless it can be
// read, and a usage CliError for "-" when standard input is a terminal.
std::string InputSource(const std::string& path);

}  // namespace quorlan::cli

#endif
