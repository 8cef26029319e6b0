// What a command left in a folder, to compare with what it should leave.
#ifndef QUORLAN_TESTS_CLI_SUPPORT_FOLDERNAMES_H
#define QUORLAN_TESTS_CLI_SUPPORT_FOLDERNAMES_H

#include <string>
#include <vector>

namespace quorlan::testing {

// The names of the folder's entries, hidden ones too, sorted.
std::vector<std::string> NamesIn(const std::string& folder);

}  // namespace quorlan::testing

#endif
