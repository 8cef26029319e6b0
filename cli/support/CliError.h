// The failures a command reports: one line for standard error and the exit
// status that goes with it.
#ifndef QUORLAN_CLI_SUPPORT_CLIERROR_H
#define QUORLAN_CLI_SUPPORT_CLIERROR_H

#include <stdexcept>
#include <string>

namespace quorlan::cli {

enum ExitStatus : int {
    kExitSuccess = 0,
    kExitFailure = 1,      // a file is missing, unreadable or could not be written
    kExitUsage = 2,        // a bad option or argument
};

class CliError : public std::runtime_error {
public:
    explicit CliError(const std::string& message, int status = kExitFailure);
    int Status() const { return status_; }

private:
    int status_;
};

// A bad option or argument.
CliError UsageError(const std::string& message);

// "PATH: what is wrong".
CliError FileError(const std::string& path, const std::string& problem);

// The work was cancelled by Ctrl-C, SIGTERM or SIGHUP.
class Interrupted : public std::exception {
public:
    const char* what() const noexcept override { return "interrupted"; }
};

}  // namespace quorlan::cli

#endif
