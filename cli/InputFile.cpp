/*
 * Tests readability by opening the file and closing it at once, so the answer holds for that
 * moment only.
 */
#include "cli/InputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "cli/CliError.h"
#include "cli/Interrupt.h"

namespace quorlan::cli {

void RequireReadableFile(const std::string& path) {
    InputWait wait;
    std::error_code ignored;
    // POSIX fopen can open a folder for reading, so folders are refused first.
    if (std::filesystem::is_directory(path, ignored)) throw FileError(path, "is a folder, not a file");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw FileError(path, std::string("cannot open (") + std::strerror(errno) + ")");
    std::fclose(file);
}

}  // namespace quorlan::cli
