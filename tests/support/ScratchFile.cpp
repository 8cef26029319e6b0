#include "tests/support/ScratchFile.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace quorlan::testing {
namespace {

// Removes the folder when the process ends normally. libFuzzer leaves by
// exit() after its last run, which runs this too.
struct ScratchFolder {
    fs::path path;
    ScratchFolder() {
        std::error_code error;
#ifdef _WIN32
        // Under wine "/dev/shm" would reach the host's folder, where programs
        // of other prefixes share process numbers with this one and the fuzz
        // script clears folders whose process it cannot find.
        const fs::path base = fs::temp_directory_path(error);
#else
        const fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
#endif
        path = base / ("quorlan-fuzz-" + std::to_string(getpid()));
        fs::create_directories(path, error);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

}  // namespace

std::string ScratchPath(const std::string& name) {
    static ScratchFolder folder;
    return (folder.path / name).string();
}

bool PutFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace quorlan::testing
