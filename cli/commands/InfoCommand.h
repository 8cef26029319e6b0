// `quorlan info FILE.gif [--json]`.
#ifndef QUORLAN_CLI_COMMANDS_INFOCOMMAND_H
#define QUORLAN_CLI_COMMANDS_INFOCOMMAND_H

#include <ostream>
#include <string>

namespace quorlan::cli {

struct InfoOptions {
    std::string gifPath;
    // Chooses the JSON report in place of the text one; both are made from the same summary.
    bool json = false;
};

void RunInfo(const InfoOptions& options, std::ostream& out);

}  // namespace quorlan::cli

#endif
