#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

namespace quorlan::testing {
namespace {

struct TempRoot {
    fs::path path;
    // A new folder of a random name (create_directory is false when the name
    // is taken). Should none be made, the files go to the working folder and
    // nothing is removed.
    TempRoot() {
        std::random_device random;
        std::error_code error;
        const fs::path temp = fs::temp_directory_path(error);
        for (int attempt = 0; attempt < 100 && path.empty() && !error; ++attempt) {
            fs::path candidate = temp / ("quorlan-test-" + std::to_string(random()));
            if (fs::create_directory(candidate, error)) path = candidate;
        }
    }
    ~TempRoot() {
        if (path.empty()) return;
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

std::string TestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr) return "no-test";
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

}  // namespace

std::string TempPath(const std::string& name) {
    static TempRoot root;
    fs::path folder = root.path / TestName();
    fs::create_directories(folder);
    return (folder / name).string();
}

std::string CorpusPath(const std::string& relative) { return std::string(QUORLAN_CORPUS_DIR) + "/" + relative; }

std::string FixturePath(const std::string& relative) { return std::string(QUORLAN_FIXTURE_DIR) + "/" + relative; }

Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string WriteTemp(const std::string& name, const Bytes& bytes) {
    std::string path = TempPath(name);
    WriteBytes(path, bytes);
    return path;
}

bool FileExists(const std::string& path) { return fs::exists(path); }

std::vector<std::string> CorpusGifs() {
    std::vector<std::string> paths;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(QUORLAN_CORPUS_DIR, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->is_regular_file() && entry->path().extension() == ".gif") paths.push_back(entry->path().string());
    }
    // The tests made from this list would vanish without a word, and the
    // list is made before any test runs, so the program stops here.
    if (paths.empty()) {
        std::fprintf(stderr, "no GIF files below the corpus folder %s\n", QUORLAN_CORPUS_DIR);
        std::exit(1);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace quorlan::testing
