/*
 * Creates a hidden, uniquely named file in the destination's own folder and later renames it into
 * place. Sharing the folder keeps the rename within one file system. A non-empty path_ means this
 * object still has a file to remove, so Commit and the move constructor clear it.
 */
#include "cli/TemporaryFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "cli/CliError.h"

namespace quorlan::cli {
namespace {

std::string Reason() { return std::string("(") + std::strerror(errno) + ")"; }

}  // namespace

TemporaryFile::TemporaryFile(std::string destination) : destination_(std::move(destination)) {
    const std::filesystem::path target(destination_);
    const std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    // mkstemp writes the chosen name over the X characters, so it needs a writable, terminated
    // buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) throw FileError(destination_, "cannot be written " + Reason());
    // mkstemp makes the file private; give it the permissions of a new file.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    path_ = name.data();
}

TemporaryFile::~TemporaryFile() {
    if (!path_.empty()) std::remove(path_.c_str());
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : destination_(std::move(other.destination_)), path_(std::move(other.path_)) {
    other.path_.clear();
}

void TemporaryFile::Commit() {
    if (std::rename(path_.c_str(), destination_.c_str()) != 0) {
        throw FileError(destination_, "cannot be replaced " + Reason());
    }
    // Reached only on success; after a failed rename the destructor still removes the temporary.
    path_.clear();
}

}  // namespace quorlan::cli
