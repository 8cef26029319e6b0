#include "cli/support/TemporaryFile.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "cli/support/CliError.h"
#include "cli/support/TemporaryName.h"

namespace quorlan::cli {
namespace {

std::string Reason() { return std::string("(") + std::strerror(errno) + ")"; }

std::string FolderOf(const std::string& destination) {
    const std::string folder = std::filesystem::path(destination).parent_path().string();
    return folder.empty() ? "." : folder;
}

// A regular file being replaced hands its owner, group and mode on; the
// owner first, since chown clears the set-id bits. Only root may give a
// file away, so a refused owner leaves the replacement the process's own.
void KeepOwnerAndMode(const std::string& old, const std::string& replacement) {
    struct stat status {};
    if (stat(old.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
    if (chown(replacement.c_str(), status.st_uid, status.st_gid) != 0 && errno != EPERM) {
        throw FileError(old, "cannot keep its owner " + Reason());
    }
    if (chmod(replacement.c_str(), status.st_mode & 07777) != 0) throw FileError(old, "cannot keep its mode " + Reason());
}

}  // namespace

TemporaryFile::TemporaryFile(std::string destination) : destination_(std::move(destination)) {
    RemoveStaleTemporaries(destination_);
    if (!OpenUnnamed()) MakeNamed();
}

// The library opens the file by path, so an unnamed file is of use only
// where /proc gives it one. It holds a descriptor until it is committed, and
// extract keeps one a frame: past half the process's limit the rest are
// named, leaving descriptors for the files being read and written.
bool TemporaryFile::OpenUnnamed() {
    const int fd = open(FolderOf(destination_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == EMFILE) return false;
        throw FileError(destination_, "cannot be written " + Reason());
    }
    struct rlimit limit {};
    const bool spare = getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
                       static_cast<rlim_t>(fd) < limit.rlim_cur / 2;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (!spare || access(path.c_str(), W_OK) != 0) {
        close(fd);
        return false;
    }
    unnamed_ = fd;
    path_ = path;
    return true;
}

void TemporaryFile::MakeNamed() {
    const std::string pattern = TemporaryPattern(destination_);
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
    if (unnamed_ >= 0) {
        close(unnamed_);
    } else if (!path_.empty()) {
        std::remove(path_.c_str());
    }
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : destination_(std::move(other.destination_)), path_(std::move(other.path_)), unnamed_(other.unnamed_) {
    other.path_.clear();
    other.unnamed_ = -1;
}

std::string TemporaryFile::LinkBeside() const {
    for (;;) {
        const std::string name = RandomTemporaryName(destination_);
        if (linkat(AT_FDCWD, path_.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return name;
        if (errno != EEXIST) throw FileError(destination_, "cannot be written " + Reason());
    }
}

void TemporaryFile::Commit() {
    const std::string named = unnamed_ >= 0 ? LinkBeside() : path_;
    try {
        KeepOwnerAndMode(destination_, named);
        if (std::rename(named.c_str(), destination_.c_str()) != 0) {
            throw FileError(destination_, "cannot be replaced " + Reason());
        }
    } catch (...) {
        if (unnamed_ >= 0) std::remove(named.c_str());
        throw;
    }
    if (unnamed_ >= 0) close(unnamed_);
    unnamed_ = -1;
    path_.clear();
}

}  // namespace quorlan::cli
