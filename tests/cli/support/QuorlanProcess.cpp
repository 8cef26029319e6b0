/*
 * Starts the program with fork and execv, its output sent to files or a pseudo-terminal, and turns
 * its end into a status and two strings. A process object keeps the child's id and its status,
 * which stays -1 until the child has been waited for. Polling, waiting and destruction share that
 * status, so a child is collected once and its result can be asked for again.
 */
#include "tests/cli/support/QuorlanProcess.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

int StatusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    // As shells report it: a run ended by SIGKILL, signal 9, gives 137.
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return -1;
}

std::string NextOutputName(const char* stream) {
    // Each call takes a new number, so no two runs of this test process share an output file, even
    // when started from several threads.
    static std::atomic<int> runs{0};
    return TempPath("run-" + std::to_string(runs++) + "." + stream);
}

std::vector<char*> ArgumentVector(std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    // The pointers lead into the caller's strings, which must stay alive and unchanged until
    // execv; the null added below ends the list for it.
    for (std::string& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::vector<std::string> WithProgram(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{QUORLAN_CLI_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

}  // namespace

QuorlanResult RunQuorlanOnATerminal(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = WithProgram(arguments);
    std::vector<char*> pointers = ArgumentVector(argv);
    const std::string outPath = NextOutputName("out");
    int terminal = -1;
    int program = -1;
    if (openpty(&terminal, &program, nullptr, nullptr, nullptr) != 0) return QuorlanResult{};
    const pid_t pid = fork();
    if (pid == 0) {
        close(terminal);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(program, STDERR_FILENO);
        close(program);
        execv(pointers[0], pointers.data());
        // Reached when execv fails. _exit ends the child without running the test process's exit
        // handlers or flushing its copied buffers.
        _exit(127);
    }
    // While the parent held this end open too, the read below would go on waiting after the
    // program had ended.
    close(program);
    // Read while it runs, so a full terminal buffer never stops it; the read
    // fails once the program has closed its end.
    QuorlanResult result;
    char buffer[4096];
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) result.err.append(buffer, static_cast<size_t>(n));
    close(terminal);
    int waitStatus = 0;
    waitpid(pid, &waitStatus, 0);
    result.status = StatusOf(waitStatus);
    const Bytes out = ReadBytes(outPath);
    result.out.assign(out.begin(), out.end());
    return result;
}

QuorlanResult RunQuorlan(const std::vector<std::string>& arguments, const std::string& workingDirectory) {
    // Wait collects the child before the temporary is destroyed, so its destructor finds nothing
    // to kill.
    return QuorlanProcess(arguments, workingDirectory).Wait();
}

QuorlanProcess::QuorlanProcess(const std::vector<std::string>& arguments, const std::string& workingDirectory)
    : outPath_(NextOutputName("out")), errPath_(NextOutputName("err")) {
    std::vector<std::string> argv = WithProgram(arguments);
    std::vector<char*> pointers = ArgumentVector(argv);

    pid_ = fork();
    if (pid_ == 0) {
        // With empty standard input, a program that reads it gets end of file at once and cannot
        // hang on the test's own input.
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // Status 126 tells a working directory that could not be entered from a program that could
        // not be started, 127.
        if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(126);
        execv(pointers[0], pointers.data());
        _exit(127);
    }
}

QuorlanProcess::~QuorlanProcess() {
    // Running also collects a child that has just ended, so the kill goes to one not yet waited
    // for, whose id cannot have been reused. The Wait after it leaves no zombie.
    if (Running()) {
        kill(pid_, SIGKILL);
        Wait();
    }
}

void QuorlanProcess::Signal(int signal) const { kill(pid_, signal); }

bool QuorlanProcess::WritesInto(const std::string& folder, const std::vector<std::string>& inputs) const {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        // Link targets are full paths, so the folder and inputs must be given that way. The slash
        // keeps /tmp/ab from counting as inside /tmp/a, and a link that cannot be read gives an
        // empty target, which matches nothing.
        if (target.rfind(folder + "/", 0) == 0 && std::find(inputs.begin(), inputs.end(), target) == inputs.end()) {
            return true;
        }
    }
    return false;
}

std::string QuorlanProcess::WaitChannel() const {
    const Bytes channel = ReadBytes("/proc/" + std::to_string(pid_) + "/wchan");
    return std::string(channel.begin(), channel.end());
}

bool QuorlanProcess::EndsWithin(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The state is checked before the deadline, so even a limit of zero notices a process that has
    // already ended.
    while (Running()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool QuorlanProcess::Running() {
    if (status_ != -1 || pid_ <= 0) return false;
    int waitStatus = 0;
    // WNOHANG makes waitpid return 0 at once while the child runs. Once it has ended, this call
    // collects it, so the status must be stored here for Wait.
    if (waitpid(pid_, &waitStatus, WNOHANG) != pid_) return true;
    status_ = StatusOf(waitStatus);
    return false;
}

QuorlanResult QuorlanProcess::Wait() {
    if (status_ == -1 && pid_ > 0) {
        int waitStatus = 0;
        if (waitpid(pid_, &waitStatus, 0) == pid_) status_ = StatusOf(waitStatus);
    }
    // Read after the child has ended, so what it wrote to both files is complete.
    const Bytes out = ReadBytes(outPath_);
    const Bytes err = ReadBytes(errPath_);
    return QuorlanResult{status_, std::string(out.begin(), out.end()), std::string(err.begin(), err.end())};
}

}  // namespace quorlan::testing
