// Keeps create from overwriting what it reads: an output that is one of the
// inputs is refused always, an existing file that is not a GIF unless forced.
// Standard output ("-") is refused when it is a terminal, which a GIF would
// fill with binary.
#ifndef QUORLAN_CLI_SUPPORT_OUTPUTGUARD_H
#define QUORLAN_CLI_SUPPORT_OUTPUTGUARD_H

#include <string>
#include <vector>

namespace quorlan::cli {

// Throws a usage CliError when the output does not end in .gif (most likely
// its name was forgotten and the first frame took its place), and a CliError
// naming it when it is one of the inputs or, without force, an existing file
// that is not a GIF; for "-", a usage CliError when standard output is a
// terminal.
void RequireSafeOutput(const std::string& output, const std::vector<std::string>& inputs, bool force);

}  // namespace quorlan::cli

#endif
