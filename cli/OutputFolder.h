// Folders that commands write into.
#ifndef QUORLAN_CLI_OUTPUTFOLDER_H
#define QUORLAN_CLI_OUTPUTFOLDER_H

#include <string>

namespace quorlan::cli {

// Makes the folder and any missing parents; throws a CliError naming it
// when that fails.
void MakeFolder(const std::string& path);

}  // namespace quorlan::cli

#endif
