/*
 * Asks the filesystem library through its error_code overload, so a failed lookup gives /tmp
 * instead of an exception.
 */
#include "cli/support/SystemTemporaryFolder.h"

#include <filesystem>

namespace quorlan::cli {

std::string SystemTemporaryFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    return error ? "/tmp" : folder.string();
}

}  // namespace quorlan::cli
