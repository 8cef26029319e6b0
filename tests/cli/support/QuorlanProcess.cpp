#include "tests/cli/support/QuorlanProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>

#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

int StatusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return -1;
}

std::string NextOutputName(const char* stream) {
    static std::atomic<int> runs{0};
    return TempPath("run-" + std::to_string(runs++) + "." + stream);
}

}  // namespace

QuorlanResult RunQuorlan(const std::vector<std::string>& arguments) { return QuorlanProcess(arguments).Wait(); }

QuorlanProcess::QuorlanProcess(const std::vector<std::string>& arguments)
    : outPath_(NextOutputName("out")), errPath_(NextOutputName("err")) {
    std::vector<std::string> argv{QUORLAN_CLI_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (std::string& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    pid_ = fork();
    if (pid_ == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execv(pointers[0], pointers.data());
        _exit(127);
    }
}

QuorlanProcess::~QuorlanProcess() {
    if (Running()) {
        kill(pid_, SIGKILL);
        Wait();
    }
}

void QuorlanProcess::Signal(int signal) const { kill(pid_, signal); }

bool QuorlanProcess::Running() {
    if (status_ != -1 || pid_ <= 0) return false;
    int waitStatus = 0;
    if (waitpid(pid_, &waitStatus, WNOHANG) != pid_) return true;
    status_ = StatusOf(waitStatus);
    return false;
}

QuorlanResult QuorlanProcess::Wait() {
    if (status_ == -1 && pid_ > 0) {
        int waitStatus = 0;
        if (waitpid(pid_, &waitStatus, 0) == pid_) status_ = StatusOf(waitStatus);
    }
    const Bytes out = ReadBytes(outPath_);
    const Bytes err = ReadBytes(errPath_);
    return QuorlanResult{status_, std::string(out.begin(), out.end()), std::string(err.begin(), err.end())};
}

}  // namespace quorlan::testing
