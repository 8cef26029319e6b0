// Warnings: work goes on, but the user learns what was changed or left out.
// Each is one line on standard error, "quorlan: warning: ...".
#ifndef QUORLAN_CLI_SUPPORT_WARNING_H
#define QUORLAN_CLI_SUPPORT_WARNING_H

#include <string>

namespace quorlan::cli {

void Warn(const std::string& message);
// Warns only the first time a run meets this kind of problem, so that a
// hundred frames alike give one line, not a hundred.
void WarnOnce(const std::string& kind, const std::string& message);

}  // namespace quorlan::cli

#endif
