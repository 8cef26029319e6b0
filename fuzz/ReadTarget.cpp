// The reading exports on a fuzzed file: the header, every frame it reports
// and indices beyond them, with every buffer and call the host receives
// checked, and every file closed afterwards.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/Require.h"
#include "tests/doubles/FileFaults.h"
#include "tests/support/CheckedReading.h"
#include "tests/support/ScratchFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quorlan::fuzz;
    static const std::string path = quorlan::testing::ScratchPath("input.gif");
    if (!quorlan::testing::PutFile(path, data, size)) Broken("the input could not be stored at " + path);
    const quorlan::testing::FileRead read = quorlan::testing::CheckedRead(path);
    if (!read.fault.empty()) Broken(read.fault);
    Require(quorlan::testing::OpenHandleCount() == 0, "every file is closed");
    return 0;
}
