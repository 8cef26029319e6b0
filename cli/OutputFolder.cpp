/*
 * Creates a folder with its parents, accepting one that already exists; the final check refuses a
 * path that is something other than a folder.
 */
#include "cli/OutputFolder.h"

#include <filesystem>

#include "cli/CliError.h"

namespace quorlan::cli {

void MakeFolder(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) throw FileError(path, "cannot make the folder (" + error.message() + ")");
    if (!std::filesystem::is_directory(path, error)) throw FileError(path, "is a file, not a folder");
}

}  // namespace quorlan::cli
