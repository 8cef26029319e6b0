// Runs a fuzz target without the fuzzer: every file named, and every file
// below every folder named, goes through it once, in name order. A broken
// promise aborts, as under the fuzzer. A name that is no file or folder, or
// a folder without files, fails: a missing regression folder or corpus
// would otherwise pass unseen.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ScratchFile.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// The file itself, or the files below the folder; empty when neither.
std::vector<fs::path> FilesBelow(const fs::path& root) {
    std::vector<fs::path> files;
    if (fs::is_regular_file(root)) files.push_back(root);
    if (fs::is_directory(root))
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    size_t run = 0;
    for (int i = 1; i < argc; ++i) {
        const std::vector<fs::path> files = FilesBelow(argv[i]);
        if (files.empty()) {
            std::fprintf(stderr, "%s: no file or folder of files\n", argv[i]);
            return 1;
        }
        for (const fs::path& file : files) {
            std::printf("%s\n", file.string().c_str());
            std::fflush(stdout);
            const std::vector<uint8_t> bytes = quorlan::testing::FileBytes(file.string());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++run;
        }
    }
    std::printf("%zu inputs run\n", run);
    return run > 0 ? 0 : 1;
}
