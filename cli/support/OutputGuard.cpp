/*
 * Checks an output name before anything is written to it. Standard output needs only the terminal
 * test; a named file must pass the extension test and then, if it exists, the comparison with the
 * inputs and a look at its first bytes.
 */
#include "cli/support/OutputGuard.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "cli/support/CliError.h"
#include "cli/support/Interrupt.h"
#include "cli/support/StandardStream.h"

namespace quorlan::cli {
namespace {

bool EndsInGif(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // Lower-cased so that "A.GIF" passes; tolower needs the unsigned char, as a negative value is
    // undefined.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".gif";
}

bool StartsLikeAGif(const std::string& path) {
    // Opening an existing FIFO could block, so a stop signal must be able to end the process here.
    InputWait wait;
    std::ifstream in(path, std::ios::binary);
    char signature[6] = {};
    // A file shorter than six bytes, or one that cannot be opened, counts as not a GIF.
    if (!in.read(signature, sizeof signature)) return false;
    const std::string text(signature, sizeof signature);
    return text == "GIF87a" || text == "GIF89a";
}

}  // namespace

void RequireSafeOutput(const std::string& output, const std::vector<std::string>& inputs, bool force) {
    if (IsStandardStream(output)) {
        if (isatty(STDOUT_FILENO) != 0) {
            throw UsageError("standard output (-) is a terminal; redirect it to a file or a pipe, or give the GIF "
                             "a file name");
        }
        return;
    }
    if (!EndsInGif(output)) {
        throw UsageError("the output '" + output +
                         "' does not end in .gif; give the GIF to write first, then the frames "
                         "(see quorlan create --help)");
    }
    std::error_code error;
    if (!std::filesystem::exists(output, error)) return;
    for (const std::string& input : inputs) {
        // Compares the files themselves, not their names, so a link or another spelling of the
        // path is caught too. An input that does not exist gives false here.
        if (std::filesystem::equivalent(output, input, error)) {
            throw FileError(output, "is also an input (" + input + "); write the GIF to another file");
        }
    }
    if (!force && !StartsLikeAGif(output)) {
        throw FileError(output, "exists and is not a GIF file; give --force to replace it");
    }
}

}  // namespace quorlan::cli
