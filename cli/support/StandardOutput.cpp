/*
 * Creates the staging file for the GIF and streams its finished bytes to the output, throwing a
 * FileError when either side fails.
 */
#include "cli/support/StandardOutput.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "cli/support/CliError.h"
#include "cli/support/SystemTemporaryFolder.h"

namespace quorlan::cli {

TemporaryFile StandardOutputStaging() {
    return TemporaryFile((std::filesystem::path(SystemTemporaryFolder()) / "quorlan-output.gif").string());
}

void CopyToStandardOutput(const TemporaryFile& staging, std::ostream& out) {
    std::ifstream in(staging.Path(), std::ios::binary);
    if (!in) {
        throw FileError(staging.Destination(), std::string("cannot be read back (") + std::strerror(errno) + ")");
    }
    // Cleared because a stream failure need not set errno: if it is still 0 afterwards, the
    // generic reason is used.
    errno = 0;
    out << in.rdbuf();
    // Flushed before the test so that an error held back by buffering shows here.
    out.flush();
    if (!out) {
        const std::string reason = errno != 0 ? std::strerror(errno) : "the write failed";
        throw FileError("standard output", "cannot be written (" + reason + ")");
    }
}

}  // namespace quorlan::cli
