// Folders that commands write into.
#ifndef QUORLAN_CLI_SUPPORT_OUTPUTFOLDER_H
#define QUORLAN_CLI_SUPPORT_OUTPUTFOLDER_H

#include <string>

namespace quorlan::cli {

// Makes the folder and any missing parents, and tells whether the folder
// is new; throws a CliError naming it when that fails.
bool MakeFolder(const std::string& path);

}  // namespace quorlan::cli

#endif
