// Where files that have no place beside an input or output are made: a copy
// of an input read once, the GIF written for standard output.
#ifndef QUORLAN_CLI_SUPPORT_SYSTEMTEMPORARYFOLDER_H
#define QUORLAN_CLI_SUPPORT_SYSTEMTEMPORARYFOLDER_H

#include <string>

namespace quorlan::cli {

// The system's temporary folder (TMPDIR), or /tmp when it names none.
std::string SystemTemporaryFolder();

}  // namespace quorlan::cli

#endif
