// Runs the built quorlan program with its standard input and output as the
// test chooses: input fed through a pipe, or either stream a terminal.
#ifndef QUORLAN_TESTS_CLI_SUPPORT_STANDARDSTREAMSRUN_H
#define QUORLAN_TESTS_CLI_SUPPORT_STANDARDSTREAMSRUN_H

#include <string>
#include <vector>

#include "tests/cli/support/QuorlanProcess.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {

struct StandardStreams {
    Bytes input;                  // written into a pipe that is standard input, then closed
    bool inputTerminal = false;   // standard input is a terminal instead
    bool outputTerminal = false;  // standard output is a terminal; `out` then stays empty
    std::string outputFile;       // standard output goes to this file (such as /dev/full); `out` stays empty
    std::string temporaryFolder;  // TMPDIR, when not empty
};

QuorlanResult RunQuorlanWith(const std::vector<std::string>& arguments, const StandardStreams& streams);

}  // namespace quorlan::testing

#endif
