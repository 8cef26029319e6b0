// Long random runs of file calls against the same runs of direct POSIX calls
// on a copy of the file: every result, every byte read and the files' final
// contents must agree, whatever the buffering does underneath.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>

#include "platform/BufferedFile.h"
#include "platform/FileCalls.h"
#include "tests/support/TestFiles.h"

namespace quorlan {
namespace {

using testing::Bytes;

// The C library on Windows translates line ends unless told otherwise.
#if defined(O_BINARY)
constexpr int kUntranslated = O_BINARY;
#else
constexpr int kUntranslated = 0;
#endif

// A reading handle holds a short file whole and reads a longer one through a
// buffer, which a long one fills up.
enum class Opening {
    kCreate,
    kOpenForReading,
    kOpenShortFileForReading,
    kOpenLongFileForReading,
    kOpenForWriting,
    kOpenForReadWrite,
};

const char* OpeningName(Opening opening) {
    switch (opening) {
        case Opening::kCreate: return "Create";
        case Opening::kOpenForReading: return "OpenForReading";
        case Opening::kOpenShortFileForReading: return "OpenShortFileForReading";
        case Opening::kOpenLongFileForReading: return "OpenLongFileForReading";
        case Opening::kOpenForWriting: return "OpenForWriting";
        case Opening::kOpenForReadWrite: return "OpenForReadWrite";
    }
    return "";
}

Bytes RandomBytes(std::mt19937& random, int count) {
    Bytes bytes(count);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

int32_t StartLength(Opening opening) {
    switch (opening) {
        case Opening::kOpenShortFileForReading: return kFirstReadBytes - 1000;
        case Opening::kOpenLongFileForReading: return 3 * kReadBufferBytes + 1234;
        default: return 3 * kFileBufferBytes + 1234;
    }
}

class FileCallsDifferential : public ::testing::TestWithParam<std::tuple<Opening, int>> {
protected:
    // Both files start with the same bytes: longer than a few buffers, or for
    // the short file short enough to be held whole.
    void SetUp() override {
        std::mt19937 random(static_cast<uint32_t>(std::get<1>(GetParam())));
        const Bytes start = RandomBytes(random, StartLength(std::get<0>(GetParam())));
        testing::WriteBytes(oursPath_, start);
        testing::WriteBytes(theirsPath_, start);
        switch (std::get<0>(GetParam())) {
            case Opening::kCreate:
                ours_ = _lcreat(oursPath_.c_str(), 0);
                theirs_ = ::open(theirsPath_.c_str(), O_RDWR | O_CREAT | O_TRUNC | kUntranslated, 0666);
                break;
            case Opening::kOpenForReading:
            case Opening::kOpenShortFileForReading:
            case Opening::kOpenLongFileForReading:
                ours_ = _lopen(oursPath_.c_str(), kOpenForReading);
                theirs_ = ::open(theirsPath_.c_str(), O_RDONLY | kUntranslated);
                break;
            case Opening::kOpenForWriting:
                ours_ = _lopen(oursPath_.c_str(), kOpenForWriting);
                theirs_ = ::open(theirsPath_.c_str(), O_WRONLY | kUntranslated);
                break;
            case Opening::kOpenForReadWrite:
                ours_ = _lopen(oursPath_.c_str(), kOpenForReadWrite);
                theirs_ = ::open(theirsPath_.c_str(), O_RDWR | kUntranslated);
                break;
        }
        ASSERT_NE(ours_, kFileError);
        ASSERT_GE(theirs_, 0);
    }
    void TearDown() override {
        EXPECT_EQ(_lclose(ours_), 0);
        ::close(theirs_);
    }

    // Linux gives origins 3 and 4 meanings of their own; the file calls know
    // only 0, 1 and 2.
    int32_t TheirSeek(int32_t offset, int32_t origin) {
        if (origin < SEEK_SET || origin > SEEK_END) return -1;
        return static_cast<int32_t>(::lseek(theirs_, offset, origin));
    }

    // The C library on Windows answers a read of nothing with 0 even where
    // the handle may not read; Linux, like the file calls, refuses it.
    int32_t TheirRead(void* buffer, int32_t bytes) {
#if defined(_WIN32)
        if (bytes == 0 && std::get<0>(GetParam()) == Opening::kOpenForWriting) return -1;
#endif
        return static_cast<int32_t>(::read(theirs_, buffer, bytes));
    }

    const std::string oursPath_ = testing::TempPath("ours.bin");
    const std::string theirsPath_ = testing::TempPath("theirs.bin");
    HFILE ours_ = kFileError;
    int theirs_ = -1;
};

int32_t ReadSize(std::mt19937& random) {
    switch (random() % 10) {
        case 0: case 1: case 2: case 3: return 1;
        case 4: case 5: return static_cast<int32_t>(random() % 17);
        case 6: case 7: return static_cast<int32_t>(random() % 9000);
        case 8: return static_cast<int32_t>(random() % 20001);
        default: return kFileBufferBytes + static_cast<int32_t>(random() % 70000);
    }
}

TEST_P(FileCallsDifferential, RandomCallsMatchDirectCalls) {
    std::mt19937 random(static_cast<uint32_t>(std::get<1>(GetParam())) * 7919u + 1u);
    Bytes ourBytes(kFileBufferBytes + 70000);
    Bytes theirBytes(ourBytes.size());
    const int32_t startLength = 3 * kFileBufferBytes + 1234;

    // A created file starts empty: fill it once, the same way on both sides.
    if (std::get<0>(GetParam()) == Opening::kCreate) {
        const Bytes fill = RandomBytes(random, startLength);
        ASSERT_EQ(_lwrite(ours_, fill.data(), startLength), startLength);
        ASSERT_EQ(::write(theirs_, fill.data(), fill.size()), startLength);
    }

    for (int step = 0; step < 20000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const uint32_t choice = random() % 100;
        if (choice < 45) {
            const int32_t bytes = ReadSize(random);
            const int32_t ours = _lread(ours_, ourBytes.data(), bytes);
            const int32_t theirs = TheirRead(theirBytes.data(), bytes);
            ASSERT_EQ(ours, theirs) << "read of " << bytes;
            for (int32_t i = 0; i < ours; ++i) ASSERT_EQ(ourBytes[i], theirBytes[i]) << "byte " << i;
        } else if (choice < 75) {
            int32_t offset = 0;
            int32_t origin = kSeekFromCurrent;
            switch (random() % 6) {
                case 0: case 1: offset = static_cast<int32_t>(random() % 300); break;  // the scanner's skips
                case 2: offset = -static_cast<int32_t>(random() % 2000); break;
                case 3: origin = kSeekFromStart; offset = static_cast<int32_t>(random() % 300000) - 1000; break;
                case 4: origin = kSeekFromEnd; offset = static_cast<int32_t>(random() % 300000) - 250000; break;
                default: origin = static_cast<int32_t>(random() % 4); offset = static_cast<int32_t>(random() % 5000) - 2500; break;
            }
            ASSERT_EQ(_llseek(ours_, offset, origin), TheirSeek(offset, origin))
                << "seek " << offset << " from " << origin;
        } else if (choice < 95) {
            const int32_t bytes = random() % 4 == 0 ? 1 : static_cast<int32_t>(random() % 3000);
            const Bytes data = RandomBytes(random, bytes);
            ASSERT_EQ(_lwrite(ours_, data.data(), bytes), static_cast<int32_t>(::write(theirs_, data.data(), bytes)))
                << "write of " << bytes;
        } else {
            const int32_t length = static_cast<int32_t>(random() % 280000) - 100;
            ASSERT_EQ(SetFileLength(ours_, length), ::ftruncate(theirs_, length) == 0 ? 1 : 0)
                << "length " << length;
        }
        // The handle may hold its latest writes until a flush.
        if (step % 1000 == 0) {
            ASSERT_EQ(FlushFile(ours_), 1);
            ASSERT_EQ(testing::ReadBytes(oursPath_), testing::ReadBytes(theirsPath_));
        }
    }
    EXPECT_EQ(_llseek(ours_, 0, kSeekFromCurrent), TheirSeek(0, kSeekFromCurrent));
    ASSERT_EQ(FlushFile(ours_), 1);
    EXPECT_EQ(testing::ReadBytes(oursPath_), testing::ReadBytes(theirsPath_));
}

INSTANTIATE_TEST_SUITE_P(AllOpenings, FileCallsDifferential,
                         ::testing::Combine(::testing::Values(Opening::kCreate, Opening::kOpenForReading,
                                                              Opening::kOpenShortFileForReading,
                                                              Opening::kOpenLongFileForReading,
                                                              Opening::kOpenForWriting, Opening::kOpenForReadWrite),
                                            ::testing::Values(1, 2, 3)),
                         [](const ::testing::TestParamInfo<std::tuple<Opening, int>>& info) {
                             return std::string(OpeningName(std::get<0>(info.param))) + "_run" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace quorlan
