// What every refused command must show: the exit status, the one line on
// standard error, nothing on standard output, and the folder it worked in
// as it was.
#ifndef QUORLAN_TESTS_CLI_SUPPORT_ONELINEREFUSAL_H
#define QUORLAN_TESTS_CLI_SUPPORT_ONELINEREFUSAL_H

#include <map>
#include <string>

#include "tests/cli/support/QuorlanProcess.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {

// problem is the line after "quorlan: ", with {D} standing for folder;
// before is Snapshot(folder) taken ahead of the run.
void ExpectRefusedInOneLine(const QuorlanResult& run, int status, const std::string& problem,
                            const std::string& folder, const std::map<std::string, Bytes>& before);

}  // namespace quorlan::testing

#endif
