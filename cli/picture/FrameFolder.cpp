/*
 * Expands the frame arguments in the order given: a folder becomes its sorted picture files, and
 * anything else passes through as it is. Files are chosen by name, and their contents are not
 * looked at.
 */
#include "cli/picture/FrameFolder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "cli/picture/NaturalOrder.h"
#include "cli/support/CliError.h"
#include "cli/support/StandardStream.h"

namespace quorlan::cli {
namespace {

bool NamesAFrame(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    std::string extension = std::filesystem::path(name).extension().string();
    // Lower-casing lets .PNG match; the unsigned char parameter matters because tolower is
    // undefined for negative values other than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

std::vector<std::string> FramesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // The error code forms don't throw, so a failure to open or advance ends the loop and is
    // reported after it.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // A separate error code, so one entry whose type can't be read is skipped without failing
        // the folder.
        std::error_code typeError;
        if (NamesAFrame(name) && entry->is_regular_file(typeError)) names.push_back(name);
    }
    if (error) throw FileError(folder, "cannot be read (" + error.message() + ")");
    if (names.empty()) throw FileError(folder, "is a folder without PNG or JPEG files (.png, .jpg, .jpeg)");
    // Directory iteration has no set order, so the sort decides the frame sequence.
    std::sort(names.begin(), names.end(), NaturalLess);
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back((std::filesystem::path(folder) / name).string());
    return paths;
}

}  // namespace

std::vector<std::string> ExpandFrameFolders(const std::vector<std::string>& frames) {
    std::vector<std::string> expanded;
    for (const std::string& frame : frames) {
        std::error_code error;
        // A path that doesn't exist isn't a directory either, so it is kept unchanged.
        if (IsStandardStream(frame) || !std::filesystem::is_directory(frame, error)) {
            expanded.push_back(frame);
            continue;
        }
        const std::vector<std::string> inFolder = FramesIn(frame);
        expanded.insert(expanded.end(), inFolder.begin(), inFolder.end());
    }
    return expanded;
}

}  // namespace quorlan::cli
