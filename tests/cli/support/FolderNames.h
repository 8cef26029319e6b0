// What a command left in a folder, to compare with what it should leave.
#ifndef QUORLAN_TESTS_CLI_SUPPORT_FOLDERNAMES_H
#define QUORLAN_TESTS_CLI_SUPPORT_FOLDERNAMES_H

#include <map>
#include <string>
#include <vector>

#include "tests/support/TestFiles.h"

namespace quorlan::testing {

// The names of the folder's entries, hidden ones too, sorted.
std::vector<std::string> NamesIn(const std::string& folder);

// Every file and folder below the folder, with its contents (none for a folder).
std::map<std::string, Bytes> Snapshot(const std::string& folder);

// text with every from replaced by to, as a case's "{D}" by the test's folder.
std::string Replace(std::string text, const std::string& from, const std::string& to);

}  // namespace quorlan::testing

#endif
