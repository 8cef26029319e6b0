// Runs the built quorlan program as a child process, as a user would.
#ifndef QUORLAN_TESTS_CLI_SUPPORT_QUORLANPROCESS_H
#define QUORLAN_TESTS_CLI_SUPPORT_QUORLANPROCESS_H

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace quorlan::testing {

struct QuorlanResult {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

// Waits for it to end. An empty working directory keeps the test's own.
QuorlanResult RunQuorlan(const std::vector<std::string>& arguments, const std::string& workingDirectory = "");

// Standard error goes to a terminal (a pseudo-terminal read by the test);
// its output comes back in `err`.
QuorlanResult RunQuorlanOnATerminal(const std::vector<std::string>& arguments);

// A run that the test can signal while it works.
class QuorlanProcess {
public:
    explicit QuorlanProcess(const std::vector<std::string>& arguments, const std::string& workingDirectory = "");
    ~QuorlanProcess();  // kills the process if it still runs
    QuorlanProcess(const QuorlanProcess&) = delete;
    QuorlanProcess& operator=(const QuorlanProcess&) = delete;

    void Signal(int signal) const;
    // It holds open a file in the folder other than those given: it has
    // begun writing there, even where its temporaries have no name.
    bool WritesInto(const std::string& folder, const std::vector<std::string>& inputs) const;
    // Where in the kernel it sleeps (/proc/PID/wchan), such as the wait for
    // a FIFO's writer; empty once it has ended.
    std::string WaitChannel() const;
    // Waits for it to end, at most the time given; false if it still runs.
    bool EndsWithin(std::chrono::seconds limit);
    // False when the process has already ended.
    bool Running();
    QuorlanResult Wait();

private:
    pid_t pid_ = -1;
    std::string outPath_;
    std::string errPath_;
    int status_ = -1;
};

}  // namespace quorlan::testing

#endif
