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

}  // namespace quorlan::testing
