// File handles share their file with readers and writers alike, as the
// Windows _lopen and _lcreat calls do: while one handle is open, the same
// file can be opened again in every mode, and created afresh.
#include <gtest/gtest.h>

#include "platform/FileCalls.h"
#include "tests/support/TestFiles.h"

namespace quorlan {
namespace {

enum class Opening { kRead, kWrite, kReadWrite, kCreate };

HFILE OpenAs(const std::string& path, Opening opening) {
    switch (opening) {
        case Opening::kRead: return _lopen(path.c_str(), kOpenForReading);
        case Opening::kWrite: return _lopen(path.c_str(), kOpenForWriting);
        case Opening::kReadWrite: return _lopen(path.c_str(), kOpenForReadWrite);
        case Opening::kCreate: return _lcreat(path.c_str(), 0);
    }
    return kFileError;
}

TEST(FileSharing, EveryOpeningSucceedsWhileAnotherHandleIsOpen) {
    const Opening openings[] = {Opening::kRead, Opening::kWrite, Opening::kReadWrite, Opening::kCreate};
    for (Opening first : openings) {
        for (Opening second : openings) {
            SCOPED_TRACE(::testing::Message() << "first " << static_cast<int>(first) << ", second "
                                              << static_cast<int>(second));
            const std::string path = testing::TempPath("shared.bin");
            testing::WriteBytes(path, {1, 2, 3, 4});
            const HFILE one = OpenAs(path, first);
            ASSERT_NE(one, kFileError);
            const HFILE two = OpenAs(path, second);
            EXPECT_NE(two, kFileError);
            if (two != kFileError) {
                EXPECT_EQ(_lclose(two), 0);
            }
            EXPECT_EQ(_lclose(one), 0);
        }
    }
}

}  // namespace
}  // namespace quorlan
