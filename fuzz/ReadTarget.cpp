// The reading exports on a fuzzed file: the header, every frame it reports
// and indices beyond them, with every buffer and call the host receives
// checked, and every file closed afterwards.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/CheckedReading.h"
#include "fuzz/Require.h"
#include "fuzz/ScratchFile.h"
#include "tests/doubles/FileFaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quorlan::fuzz;
    static const std::string path = ScratchPath("input.gif");
    if (!PutFile(path, data, size)) Broken("the input could not be stored at " + path);
    const FileRead read = ReadThroughExports(path);
    if (!read.fault.empty()) Broken(read.fault);
    Require(quorlan::testing::OpenHandleCount() == 0, "every file is closed");
    return 0;
}
