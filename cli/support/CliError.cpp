/*
 * Builds the exceptions that pair a message with an exit status; a file error keeps the default,
 * kExitFailure.
 */
#include "cli/support/CliError.h"

namespace quorlan::cli {

CliError::CliError(const std::string& message, int status) : std::runtime_error(message), status_(status) {}

CliError UsageError(const std::string& message) { return CliError(message, kExitUsage); }

CliError FileError(const std::string& path, const std::string& problem) { return CliError(path + ": " + problem); }

}  // namespace quorlan::cli
