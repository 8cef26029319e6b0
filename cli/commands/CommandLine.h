// The quorlan command line: parses the arguments, runs the command and turns
// every failure into one line on standard error and an exit status.
#ifndef QUORLAN_CLI_COMMANDS_COMMANDLINE_H
#define QUORLAN_CLI_COMMANDS_COMMANDLINE_H

namespace quorlan::cli {

int RunCommandLine(int argc, const char* const* argv);

}  // namespace quorlan::cli

#endif
