/*
 * Starts the program in a forked child whose standard streams are a pipe, a pseudo-terminal or
 * files, then waits for it and returns its status with what the two output files hold. While the
 * child runs, one thread feeds the pipe and another empties the terminal, so neither side stalls
 * on a full buffer. The descriptors each process has no use for must be closed before that,
 * because an end of input or of terminal output shows only when the last holder has closed.
 */
#include "tests/cli/support/StandardStreamsRun.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace quorlan::testing {
namespace {

// Follows the shell's convention for signals: a program killed by signal 11 gives 128 + 11 = 139.
int StatusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return -1;
}

void WriteAll(int fd, const Bytes& bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
        const ssize_t put = write(fd, bytes.data() + sent, bytes.size() - sent);
        // With SIGPIPE ignored, a write to a pipe that has no reader left returns -1, and the
        // remaining input is dropped.
        if (put <= 0) return;
        sent += static_cast<size_t>(put);
    }
}

}  // namespace

QuorlanResult RunQuorlanWith(const std::vector<std::string>& arguments, const StandardStreams& streams) {
    std::vector<std::string> argv{QUORLAN_CLI_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    // The pointers lead into the strings of argv, so argv must not change between here and execv.
    for (std::string& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    static std::atomic<int> runs{0};
    const std::string run = std::to_string(runs++);
    const std::string outPath = TempPath("streams-" + run + ".out");
    const std::string errPath = TempPath("streams-" + run + ".err");

    int pipeEnds[2] = {-1, -1};
    int terminal = -1, program = -1;
    if (pipe(pipeEnds) != 0 || openpty(&terminal, &program, nullptr, nullptr, nullptr) != 0) return QuorlanResult{};
    const pid_t pid = fork();
    if (pid == 0) {
        // If the child kept its own copy of the write end, its standard input would never reach
        // its end.
        close(pipeEnds[1]);
        close(terminal);
        const std::string& outFile = streams.outputFile.empty() ? outPath : streams.outputFile;
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(streams.inputTerminal ? program : pipeEnds[0], STDIN_FILENO);
        dup2(streams.outputTerminal ? program : out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        if (!streams.temporaryFolder.empty()) setenv("TMPDIR", streams.temporaryFolder.c_str(), 1);
        execv(pointers[0], pointers.data());
        // Reached only when execv fails; _exit leaves out the exit handlers and buffered output
        // copied from the test process.
        _exit(127);
    }
    close(pipeEnds[0]);
    close(program);
    // A program that stops reading early must not end the test.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    std::thread writer([&] {
        WriteAll(pipeEnds[1], streams.input);
        close(pipeEnds[1]);
    });
    // Read the terminal while it runs, so a full buffer never stops it.
    std::thread drain([&] {
        char buffer[4096];
        while (read(terminal, buffer, sizeof buffer) > 0) {
        }
    });
    int waitStatus = 0;
    waitpid(pid, &waitStatus, 0);
    // With the child gone the pipe has no reader, so a writer still blocked on unread input fails
    // and ends.
    writer.join();
    // The terminal's reads end once the program, its last user, is gone.
    drain.join();
    close(terminal);
    std::signal(SIGPIPE, previous);
    const Bytes out = ReadBytes(outPath);
    const Bytes err = ReadBytes(errPath);
    return QuorlanResult{StatusOf(waitStatus), std::string(out.begin(), out.end()),
                         std::string(err.begin(), err.end())};
}

}  // namespace quorlan::testing
