/*
 * Lists or reads a folder from disk into sorted containers that tests can compare directly, and
 * fills placeholders in expected texts.
 */
#include "tests/cli/support/FolderNames.h"

#include <algorithm>
#include <filesystem>

namespace quorlan::testing {

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, Bytes> Snapshot(const std::string& folder) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // A folder gets an empty entry, so even a new empty folder changes the snapshot.
        files[entry.path().string()] = entry.is_regular_file() ? ReadBytes(entry.path().string()) : Bytes{};
    }
    return files;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // The search goes on after the inserted text, so a from inside to is not replaced again; from
    // must not be empty.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace quorlan::testing
