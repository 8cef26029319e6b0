/*
 * Checks a file that is filled under a temporary name and takes the destination's name only on
 * Commit. The tests look at the folder itself: which names exist, what they contain and which
 * permissions they have. An object destroyed without Commit must leave the destination as it was
 * and no temporary behind.
 */
#include "cli/TemporaryFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "cli/CliError.h"
#include "tests/support/TestFiles.h"

namespace quorlan::cli {
namespace {

using quorlan::testing::Bytes;
using quorlan::testing::FileExists;
using quorlan::testing::ReadBytes;
using quorlan::testing::TempPath;
using quorlan::testing::WriteBytes;

TEST(TemporaryFileTest, LivesBesideTheDestinationUnderAUniqueName) {
    const std::string destination = TempPath("out.gif");
    TemporaryFile first(destination);
    TemporaryFile second(destination);
    EXPECT_NE(first.Path(), second.Path());
    EXPECT_EQ(std::filesystem::path(first.Path()).parent_path(), std::filesystem::path(destination).parent_path());
    EXPECT_TRUE(FileExists(first.Path()));
    EXPECT_FALSE(FileExists(destination));
}

TEST(TemporaryFileTest, ReplacesTheDestinationOnlyOnCommit) {
    const std::string destination = TempPath("out.gif");
    WriteBytes(destination, {1, 2, 3});
    {
        TemporaryFile abandoned(destination);
        WriteBytes(abandoned.Path(), {9});
    }
    EXPECT_EQ(ReadBytes(destination), (Bytes{1, 2, 3}));
    // Counts the folder's entries. Only the destination may be left, which relies on nothing else
    // being in the test's folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(destination).parent_path()),
                            std::filesystem::directory_iterator()),
              1);

    TemporaryFile kept(destination);
    WriteBytes(kept.Path(), {4, 5});
    // Kept before Commit, so the check below does not depend on what Path() returns afterwards.
    const std::string temporary = kept.Path();
    kept.Commit();
    EXPECT_EQ(ReadBytes(destination), (Bytes{4, 5}));
    EXPECT_FALSE(FileExists(temporary));
}

TEST(TemporaryFileTest, GivesTheCommittedFileTheUsualPermissions) {
    const std::string destination = TempPath("shared.gif");
    // The mask is fixed so the expected mode does not depend on the environment: 0666 without 022
    // is 0644. It is put back before the assertions, because a failing ASSERT leaves the test at
    // once.
    const mode_t mask = umask(022);
    {
        TemporaryFile file(destination);
        file.Commit();
    }
    umask(mask);
    struct stat status {};
    ASSERT_EQ(stat(destination.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST(TemporaryFileTest, NamesADestinationWhoseFolderIsMissing) {
    const std::string destination = TempPath("missing/out.gif");
    try {
        // The constructor itself must throw, before anything is written or committed.
        TemporaryFile file(destination);
        ADD_FAILURE() << "made a file in a missing folder";
    } catch (const CliError& error) {
        EXPECT_EQ(std::string(error.what()), destination + ": cannot be written (No such file or directory)");
    }
}

}  // namespace
}  // namespace quorlan::cli
