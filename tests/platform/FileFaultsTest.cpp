// The file layer double: its counts, its open-handle count and each fault it
// can inject.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/FileCalls.h"
#include "tests/doubles/FileFaults.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

// Ten different values, each one more than its position, so the bytes a read returns tell where it
// started.
const Bytes kContent = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// Gives each test clean counts and a fresh ten-byte file, and afterwards requires that all its
// handles were closed. The open-handle count survives a reset, so a handle left open would also
// upset the tests that follow.
class FileFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFileFaults();
        WriteBytes(path_, kContent);
    }
    void TearDown() override { EXPECT_EQ(OpenHandleCount(), 0); }

    const std::string path_ = TempPath("faults.bin");
};

TEST_F(FileFaultsTest, CountsEveryCallOfEachKindAndTheHandlesLeftOpen) {
    const HFILE reading = _lopen(path_.c_str(), kOpenForReading);
    const HFILE writing = _lcreat(TempPath("made.bin").c_str(), 0);
    // A failed open is counted as a call but adds no open handle, hence 2 open handles here and 3
    // opens below.
    EXPECT_EQ(_lopen(TempPath("missing.bin").c_str(), kOpenForReading), kFileError);
    EXPECT_EQ(OpenHandleCount(), 2);
    uint8_t byte = 0;
    EXPECT_EQ(_lread(reading, &byte, 1), 1);
    EXPECT_EQ(_lread(reading, &byte, 1), 1);
    EXPECT_EQ(_lread(writing, &byte, 1), 0);
    EXPECT_EQ(_lwrite(writing, &byte, 1), 1);
    EXPECT_EQ(_llseek(reading, 0, kSeekFromEnd), 10);
    EXPECT_EQ(SetFileLength(writing, 0), 1);
    EXPECT_EQ(_lclose(reading), 0);
    // Closing again is refused. It still counts as a close, but must not lower the open-handle
    // count a second time, so the created file's handle leaves it at 1.
    EXPECT_EQ(_lclose(reading), kFileError);
    EXPECT_EQ(OpenHandleCount(), 1);
    EXPECT_EQ(_lclose(writing), 0);

    // Opening and creating share one count: two opens and one create. The setup's WriteBytes does
    // not appear in it.
    EXPECT_EQ(FileCallCount(FileCall::kOpen), 3);
    EXPECT_EQ(FileCallCount(FileCall::kRead), 3);
    EXPECT_EQ(FileCallCount(FileCall::kWrite), 1);
    EXPECT_EQ(FileCallCount(FileCall::kSeek), 1);
    EXPECT_EQ(FileCallCount(FileCall::kSetLength), 1);
    EXPECT_EQ(FileCallCount(FileCall::kClose), 3);
    ResetFileFaults();
    EXPECT_EQ(FileCallCount(FileCall::kOpen), 0);
}

TEST_F(FileFaultsTest, TheNthWriteIsShortAndOnlyThatOne) {
    const HFILE file = _lcreat(path_.c_str(), 0);
    ASSERT_NE(file, kFileError);
    // The second write is to take 3 bytes, whatever it is given.
    ShortWriteNth(2, 3);
    const uint8_t bytes[5] = {11, 12, 13, 14, 15};
    EXPECT_EQ(_lwrite(file, bytes, 2), 2);
    EXPECT_EQ(_lwrite(file, bytes, 5), 3);
    // The position moved by the 3 bytes taken, not the 5 offered, so this byte lands at 5. The
    // file is 11, 12 from the first write, 11, 12, 13 from the short one, then 15.
    EXPECT_EQ(_lwrite(file, bytes + 4, 1), 1);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(ReadBytes(path_), (Bytes{11, 12, 11, 12, 13, 15}));
}

TEST_F(FileFaultsTest, TheNthReadIsShortOrAtTheEnd) {
    const HFILE file = _lopen(path_.c_str(), kOpenForReading);
    ASSERT_NE(file, kFileError);
    // Two faults of one kind can wait together. A length of 0 makes the first read look like the
    // end of the file.
    ShortReadNth(1, 0);
    ShortReadNth(2, 3);
    uint8_t bytes[8] = {};
    EXPECT_EQ(_lread(file, bytes, 4), 0);
    EXPECT_EQ(_lread(file, bytes, 4), 3);
    // The empty read moved nothing and the short one moved 3, so this read continues with 4, 5, 6,
    // 7 and the pieces join without a gap.
    EXPECT_EQ(_lread(file, bytes + 3, 4), 4);
    EXPECT_EQ(Bytes(bytes, bytes + 7), Bytes(kContent.begin(), kContent.begin() + 7));
    EXPECT_EQ(_lclose(file), 0);
}

// Each injected failure reports the failure value and leaves the file and
// the handle as they were; the call after it works again.
TEST_F(FileFaultsTest, TheNthCallOfEachKindFailsWithoutEffect) {
    uint8_t byte = 0;
    const uint8_t written = 0xEE;
    {
        SCOPED_TRACE("open and create");
        // Both faults are set before either call, and the create uses up the second one because it
        // counts as an open.
        FailNth(FileCall::kOpen, 1);
        FailNth(FileCall::kOpen, 2);
        EXPECT_EQ(_lopen(path_.c_str(), kOpenForReading), kFileError);
        EXPECT_EQ(_lcreat(path_.c_str(), 0), kFileError);
        EXPECT_EQ(OpenHandleCount(), 0);
        // A create that really ran would have emptied the file, so the full content shows that the
        // failure came first.
        EXPECT_EQ(ReadBytes(path_), kContent);
    }
    const HFILE file = _lopen(path_.c_str(), kOpenForWriting);
    ASSERT_NE(file, kFileError);
    {
        SCOPED_TRACE("seek");
        FailNth(FileCall::kSeek, 1);
        EXPECT_EQ(_llseek(file, 4, kSeekFromStart), kFileError);
        // The failed seek must not have moved the handle to 4. This second seek also shows that
        // the fault is used up.
        EXPECT_EQ(_llseek(file, 0, kSeekFromCurrent), 0);
    }
    {
        SCOPED_TRACE("write");
        FailNth(FileCall::kWrite, 1);
        EXPECT_EQ(_lwrite(file, &written, 1), kFileError);
        EXPECT_EQ(ReadBytes(path_), kContent);
        // The failed write did not advance the position, so 0xEE goes to offset 0.
        EXPECT_EQ(_lwrite(file, &written, 1), 1);
    }
    {
        SCOPED_TRACE("set length");
        FailNth(FileCall::kSetLength, 1);
        EXPECT_EQ(SetFileLength(file, 3), 0);
        EXPECT_EQ(ReadBytes(path_).size(), kContent.size());
        EXPECT_EQ(SetFileLength(file, 3), 1);
    }
    {
        SCOPED_TRACE("close");
        FailNth(FileCall::kClose, 1);
        // Here the handle does not survive the failure: the close reports an error, yet the handle
        // is released. A caller must not try again, as the second close is refused.
        EXPECT_EQ(_lclose(file), kFileError);
        EXPECT_EQ(OpenHandleCount(), 0);
        EXPECT_EQ(_lclose(file), kFileError);
    }
    EXPECT_EQ(ReadBytes(path_), (Bytes{0xEE, 2, 3}));

    const HFILE reading = _lopen(path_.c_str(), kOpenForReading);
    ASSERT_NE(reading, kFileError);
    {
        SCOPED_TRACE("read");
        FailNth(FileCall::kRead, 1);
        EXPECT_EQ(_lread(reading, &byte, 1), kFileError);
        // The failed read left the position at 0, so this one returns the first byte, 0xEE from
        // the write above.
        EXPECT_EQ(_lread(reading, &byte, 1), 1);
        EXPECT_EQ(byte, 0xEE);
    }
    EXPECT_EQ(_lclose(reading), 0);
}

TEST_F(FileFaultsTest, ResetDisarmsFaultsButKeepsOpenHandlesCounted) {
    // Neither fault has struck when the reset comes. Were they still set, the write below would
    // give 0 and the read kFileError, instead of 1 each.
    FailNth(FileCall::kRead, 1);
    ShortWriteNth(1, 0);
    const HFILE file = _lcreat(path_.c_str(), 0);
    ASSERT_NE(file, kFileError);
    ResetFileFaults();
    // The reset clears counts and faults but not this number, since the file really is still open.
    EXPECT_EQ(OpenHandleCount(), 1);
    uint8_t byte = 5;
    EXPECT_EQ(_lwrite(file, &byte, 1), 1);
    EXPECT_EQ(_llseek(file, 0, kSeekFromStart), 0);
    EXPECT_EQ(_lread(file, &byte, 1), 1);
    EXPECT_EQ(_lclose(file), 0);
}

TEST_F(FileFaultsTest, CountsStayExactUnderConcurrentCalls) {
    constexpr int kThreads = 6;
    constexpr int kRounds = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Results are ignored because the totals are what matters here; a failed call would be
        // counted all the same.
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                const HFILE file = _lopen(path_.c_str(), kOpenForReading);
                uint8_t byte = 0;
                _lread(file, &byte, 1);
                _lclose(file);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (FileCall kind : {FileCall::kOpen, FileCall::kRead, FileCall::kClose}) {
        // Six threads of 200 rounds make 1200 calls of each kind. An unguarded increment could
        // lose some of them and fall short.
        EXPECT_EQ(FileCallCount(kind), kThreads * kRounds);
    }
}

}  // namespace
}  // namespace quorlan::testing
