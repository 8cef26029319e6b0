/*
 * Turns an input's name into a path that can be read repeatedly. InputSource first looks among the
 * copies already made, then opens the input and returns a regular file's own path; anything else
 * goes through CopyOf into a temporary file, which the map then owns.
 */
#include "cli/support/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include "cli/support/CliError.h"
#include "cli/support/Interrupt.h"
#include "cli/support/StandardStream.h"
#include "cli/support/SystemTemporaryFolder.h"
#include "cli/support/TemporaryFile.h"

namespace quorlan::cli {
namespace {

std::string Reason() { return std::string("(") + std::strerror(errno) + ")"; }

// Closes the input's descriptor on every path.
struct Descriptor {
    int fd;
    // Also runs after a failed open, where close(-1) does nothing but fail.
    ~Descriptor() { close(fd); }
};

// Everything the input gives, into a temporary file (never committed) in
// the system's temporary folder.
TemporaryFile CopyOf(const std::string& path, int from) {
    TemporaryFile copy((std::filesystem::path(SystemTemporaryFolder()) / "quorlan-input").string());
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> to(std::fopen(copy.Path().c_str(), "wb"), std::fclose);
    if (to == nullptr) throw FileError(path, "cannot be copied to read it " + Reason());
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got == 0) break;
        // A signal may interrupt the read before any byte arrives; that is no error, so it is
        // tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw FileError(path, "cannot be read " + Reason());
        if (std::fwrite(buffer, 1, static_cast<size_t>(got), to.get()) != static_cast<size_t>(got)) {
            throw FileError(path, "cannot be copied to read it " + Reason());
        }
    }
    // The copy is read by its path, so buffered bytes must reach the file first, and a late write
    // error must show here.
    if (std::fflush(to.get()) != 0) throw FileError(path, "cannot be copied to read it " + Reason());
    return copy;
}

}  // namespace

std::string InputSource(const std::string& path) {
    // Keyed by the path as given. A pipe can be drained only once, so a second call must find the
    // copy; erasing an entry would end its temporary file's life.
    static std::map<std::string, TemporaryFile> copies;
    const auto copied = copies.find(path);
    if (copied != copies.end()) return copied->second.Path();

    // Comes before open, which itself blocks on a FIFO until somebody writes to it.
    InputWait wait;
    if (IsStandardStream(path)) {
        if (isatty(STDIN_FILENO) != 0) {
            throw UsageError("standard input (-) is a terminal; pipe the file into it, or give its name");
        }
        return copies.emplace(path, CopyOf(path, STDIN_FILENO)).first->second.Path();
    }
    const Descriptor input{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (input.fd < 0) throw FileError(path, "cannot open " + Reason());
    struct stat status {};
    if (fstat(input.fd, &status) != 0) throw FileError(path, "cannot open " + Reason());
    if (S_ISDIR(status.st_mode)) throw FileError(path, "is a folder, not a file");
    if (S_ISREG(status.st_mode)) return path;
    return copies.emplace(path, CopyOf(path, input.fd)).first->second.Path();
}

}  // namespace quorlan::cli
