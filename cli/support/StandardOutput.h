// The GIF for standard output ("-") is written into a temporary file in the
// system's temporary folder and copied out only once it is finished, so a
// failed or interrupted run writes nothing there.
#ifndef QUORLAN_CLI_SUPPORT_STANDARDOUTPUT_H
#define QUORLAN_CLI_SUPPORT_STANDARDOUTPUT_H

#include <ostream>

#include "cli/support/TemporaryFile.h"

namespace quorlan::cli {

// Never committed: removed (or, unnamed, gone) when it goes out of scope.
TemporaryFile StandardOutputStaging();

// Throws a CliError "standard output: cannot be written (reason)".
void CopyToStandardOutput(const TemporaryFile& staging, std::ostream& out);

}  // namespace quorlan::cli

#endif
