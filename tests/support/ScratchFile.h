// Files of this process only, in memory-backed storage where the system has
// it, so that fuzzer workers side by side never share a file.
#ifndef QUORLAN_TESTS_SUPPORT_SCRATCHFILE_H
#define QUORLAN_TESTS_SUPPORT_SCRATCHFILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quorlan::testing {

// The path of this process's file called name; its folder is made on first
// use and removed with its files when the process exits.
std::string ScratchPath(const std::string& name);

// Replaces the file at path with the given bytes; false when it cannot.
bool PutFile(const std::string& path, const uint8_t* data, size_t size);

// The bytes of the file at path; none when it cannot be read.
std::vector<uint8_t> FileBytes(const std::string& path);

}  // namespace quorlan::testing

#endif
