// The names of temporaries made beside a destination, ".NAME.PID.XXXXXX":
// the process id in the name lets a later run tell which ones were left by
// a process that is gone (killed before it could remove them).
#ifndef QUORLAN_CLI_SUPPORT_TEMPORARYNAME_H
#define QUORLAN_CLI_SUPPORT_TEMPORARYNAME_H

#include <string>

namespace quorlan::cli {

// The mkstemp pattern for a temporary of this process beside the destination.
std::string TemporaryPattern(const std::string& destination);
// A name that pattern could give, with a random ending.
std::string RandomTemporaryName(const std::string& destination);
// Removes the destination's temporaries whose process no longer exists.
void RemoveStaleTemporaries(const std::string& destination);

}  // namespace quorlan::cli

#endif
