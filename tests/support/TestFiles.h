// Files for tests: a fresh temporary folder per test, and whole-file reads
// and writes.
#ifndef QUORLAN_TESTS_SUPPORT_TESTFILES_H
#define QUORLAN_TESTS_SUPPORT_TESTFILES_H

#include <cstdint>
#include <string>
#include <vector>

namespace quorlan::testing {

using Bytes = std::vector<uint8_t>;

// A path inside a temporary folder owned by the running test; the folder is
// made on first use and removed when the process ends.
std::string TempPath(const std::string& name);

std::string CorpusPath(const std::string& relative);   // below the GIF corpus
std::string FixturePath(const std::string& relative);  // below tests/fixtures

Bytes ReadBytes(const std::string& path);  // empty when the file cannot be read
void WriteBytes(const std::string& path, const Bytes& bytes);
// A path in the test's temporary folder holding bytes.
std::string WriteTemp(const std::string& name, const Bytes& bytes);
bool FileExists(const std::string& path);

// Every .gif below the corpus folder, sorted, as paths.
std::vector<std::string> CorpusGifs();

}  // namespace quorlan::testing

#endif
