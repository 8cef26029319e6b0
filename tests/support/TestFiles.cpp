#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace quorlan::testing {
namespace {

struct TempRoot {
    fs::path path;
    TempRoot() {
        std::string pattern = (fs::temp_directory_path() / "quorlan-test-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        char* made = mkdtemp(name.data());
        path = made != nullptr ? fs::path(made) : fs::temp_directory_path();
    }
    ~TempRoot() {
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

bool FileExists(const std::string& path) { return fs::exists(path); }

std::vector<std::string> CorpusGifs() {
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(QUORLAN_CORPUS_DIR)) {
        if (entry.is_regular_file() && entry.path().extension() == ".gif") paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace quorlan::testing
