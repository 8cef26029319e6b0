/*
 * Creates an output folder with its missing parents, turning filesystem errors into CliErrors.
 */
#include "cli/support/OutputFolder.h"

#include <filesystem>

#include "cli/support/CliError.h"

namespace quorlan::cli {

bool MakeFolder(const std::string& path) {
    std::error_code error;
    if (std::filesystem::exists(path, error) && !std::filesystem::is_directory(path, error)) {
        throw FileError(path, "is a file, not a folder");
    }
    // Gives false without an error when the folder already exists.
    const bool made = std::filesystem::create_directories(path, error);
    if (error) throw FileError(path, "cannot make the folder (" + error.message() + ")");
    return made;
}

}  // namespace quorlan::cli
