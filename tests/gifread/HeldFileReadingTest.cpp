// What a context keeps of a file between calls: the whole of a file up to
// kHeldFileBytes and nothing of a longer one, given up once the path names
// another file or its identity cannot be told.
#include <gtest/gtest.h>

#include <string>

#include "context/HeldFile.h"
#include "gifread/HeldFileReading.h"
#include "platform/FileGuard.h"
#include "tests/doubles/FileFaults.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

// Opens path as the readers do and holds what they would; the size held.
int32_t OpenAndHold(const std::string& path, HeldFile& held) {
    FileGuard file(OpenToRead(path.c_str(), held));
    FileIdentity identity;
    if (!file.isOpen() || IdentifyFile(file.get(), &identity) != 1) return -1;
    EXPECT_TRUE(HoldWholeFile(file.get(), path.c_str(), identity, held).ok());
    return held.size;
}

TEST(HeldFile, TheWholeFileIsKeptUpToTheBoundAndNothingBeyond) {
    const struct {
        int32_t bytes;
        int32_t held;
    } cases[] = {{1, 1}, {kHeldFileBytes, kHeldFileBytes}, {kHeldFileBytes + 1, 0}};
    for (const auto& c : cases) {
        const std::string path = TempPath("bound.gif");
        Bytes bytes(c.bytes);
        for (int32_t i = 0; i < c.bytes; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
        WriteBytes(path, bytes);
        HeldFile held;
        EXPECT_EQ(OpenAndHold(path, held), c.held) << c.bytes;
        if (c.held > 0) {
            EXPECT_EQ(Bytes(held.bytes.get(), held.bytes.get() + held.size), bytes) << c.bytes;
        }
    }
}

// Held bytes serve while the path names their file: a memory handle, asked
// nothing of the system but the path's identity. A changed file, or one whose
// identity cannot be told, is opened from the system and its new bytes held.
TEST(HeldFile, ServesTheSameFileAndGivesUpAnother) {
    const std::string path = TempPath("held.gif");
    WriteBytes(path, Bytes{1, 2, 3});
    HeldFile held;
    ASSERT_EQ(OpenAndHold(path, held), 3);
    ResetFileFaults();
    ASSERT_EQ(OpenAndHold(path, held), 3);
    EXPECT_EQ(FileCallCount(FileCall::kIdentifyPath), 1);
    EXPECT_EQ(FileCallCount(FileCall::kReadWhole), 0);

    WriteBytes(path, Bytes{4, 5, 6, 7});
    ASSERT_EQ(OpenAndHold(path, held), 4);
    EXPECT_EQ(held.bytes[0], 4);

    ResetFileFaults();
    FailNth(FileCall::kIdentifyPath, 1);
    ASSERT_EQ(OpenAndHold(path, held), 4);
    EXPECT_EQ(FileCallCount(FileCall::kReadWhole), 1);

    const std::string other = TempPath("other.gif");
    WriteBytes(other, Bytes{9});
    ASSERT_EQ(OpenAndHold(other, held), 1);
    EXPECT_EQ(std::string(held.path), other);
    EXPECT_EQ(OpenHandleCount(), 0);
}

}  // namespace
}  // namespace quorlan::testing
