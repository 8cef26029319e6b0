/*
 * Hands the arguments to RunCommandLine, whose result becomes the exit status.
 */
#include "cli/commands/CommandLine.h"

int main(int argc, char** argv) { return quorlan::cli::RunCommandLine(argc, argv); }
