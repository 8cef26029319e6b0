/*
 * Names frame files and brings a run's frames into a folder together. The caller's function fills
 * a list of temporaries; once it returns, they are committed, and only then are leftovers of an
 * earlier run deleted. The folder is searched before any frame is written, so a refusal comes
 * before the long work.
 */
#include "cli/commands/ExtractedFrames.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "cli/support/CliError.h"
#include "cli/support/Counting.h"
#include "cli/support/OutputFolder.h"

namespace quorlan::cli {

std::string FrameFileName(int32_t index) {
    char name[32];
    // Three digits are a minimum: 7 gives frame-007.png and 1000 gives frame-1000.png.
    std::snprintf(name, sizeof name, "frame-%03d.png", index);
    return name;
}

namespace {

// "frame-" and at least three digits, then ".png", as FrameFileName makes them.
bool IsFrameFileName(const std::string& name) {
    const std::string prefix = "frame-", suffix = ".png";
    // The length test comes first: with at least 6 + 3 + 4 = 13 characters, the suffix position
    // below cannot wrap around.
    if (name.size() < prefix.size() + 3 + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const auto digits = name.begin() + static_cast<std::ptrdiff_t>(prefix.size());
    return std::all_of(digits, name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Files named as extract names its frames, left in the folder by an earlier
// run; unless forced, any such file is refused.
std::vector<std::filesystem::path> EarlierFrames(const std::string& folder, bool force) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (IsFrameFileName(entry.path().filename().string())) found.push_back(entry.path());
    }
    // Directory order is unspecified, so sorting settles which file the message names.
    std::sort(found.begin(), found.end());
    if (!found.empty() && !force) {
        throw FileError(folder, "holds " + CountOf(static_cast<int64_t>(found.size()), "frame") +
                                    " of an earlier run (" + found.front().filename().string() +
                                    (found.size() > 1 ? " ..." : "") + "); give --force to replace them");
    }
    return found;
}

std::vector<std::string> ReplaceEarlierFrames(const std::vector<std::filesystem::path>& earlier,
                                              std::vector<TemporaryFile>& outputs) {
    std::vector<std::string> written;
    for (TemporaryFile& output : outputs) {
        output.Commit();
        written.push_back(output.Destination());
    }
    for (const std::filesystem::path& old : earlier) {
        // Names alone are compared, as both lists lie in one folder. If frames 000 to 004 were
        // there and 000 to 002 are written now, only 003 and 004 are removed.
        const auto replaced = [&](const std::string& path) {
            return std::filesystem::path(path).filename() == old.filename();
        };
        if (std::none_of(written.begin(), written.end(), replaced)) std::filesystem::remove(old);
    }
    return written;
}

}  // namespace

std::vector<std::string> WriteFrameFiles(const std::string& folder, bool force,
                                         const std::function<void(std::vector<TemporaryFile>&)>& writeFrames) {
    const bool madeFolder = MakeFolder(folder);
    // Outside the try, since a refusal means the folder already held frames and there is nothing
    // to undo.
    const std::vector<std::filesystem::path> earlier = EarlierFrames(folder, force);
    try {
        // Declared inside the try, so unwinding destroys the temporaries before the handler tries
        // to remove the folder.
        std::vector<TemporaryFile> outputs;
        writeFrames(outputs);
        return ReplaceEarlierFrames(earlier, outputs);
    } catch (...) {
        // The temporaries are gone by now; a folder made for them goes too.
        std::error_code ignored;
        // Removes a directory only if it is empty; the error code keeps a failure here from
        // replacing the exception being rethrown.
        if (madeFolder) std::filesystem::remove(folder, ignored);
        throw;
    }
}

}  // namespace quorlan::cli
