// `quorlan demo [DIR]`: draws an animation in code, writes it as demo.gif,
// reads it back, extracts its frames and shows what `info` shows.
#ifndef QUORLAN_CLI_COMMANDS_DEMOCOMMAND_H
#define QUORLAN_CLI_COMMANDS_DEMOCOMMAND_H

#include <ostream>
#include <string>

namespace quorlan::cli {

struct DemoOptions {
    std::string folder = ".";
    bool quiet = false;
};

void RunDemo(const DemoOptions& options, std::ostream& out);

}  // namespace quorlan::cli

#endif
