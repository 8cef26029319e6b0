/*
 * Checks how an output file is written aside and then put in place. Constructing a temporary picks
 * a file near the destination, Path gives the place to write to, and Commit swaps it in; without
 * Commit the destination stays as it was. The tests use real files, modes, owners, processes and
 * limits, so they need a POSIX system. Those that look at a whole folder rely on TempPath giving
 * one that holds nothing else.
 */
#include "cli/support/TemporaryFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "cli/support/CliError.h"
#include "tests/support/TestFiles.h"

namespace quorlan::cli {
namespace {

using quorlan::testing::Bytes;
using quorlan::testing::FileExists;
using quorlan::testing::ReadBytes;
using quorlan::testing::TempPath;
using quorlan::testing::WriteBytes;

// Unnamed, on the destination's file system, so that a kill leaves nothing
// behind and the rename over the destination stays atomic.
TEST(TemporaryFileTest, LivesUnnamedOnTheDestinationsFileSystem) {
    const std::string destination = TempPath("out.gif");
    const std::filesystem::path folder = std::filesystem::path(destination).parent_path();
    TemporaryFile first(destination);
    TemporaryFile second(destination);
    // Two temporaries for one destination may exist at once and must not share a file.
    EXPECT_NE(first.Path(), second.Path());
    struct stat file {}, folderStatus {};
    ASSERT_EQ(stat(first.Path().c_str(), &file), 0);
    ASSERT_EQ(stat(folder.c_str(), &folderStatus), 0);
    EXPECT_EQ(file.st_dev, folderStatus.st_dev);
    // No links means that no folder entry names the file, so the system frees it when its last
    // descriptor closes, even if the process is killed.
    EXPECT_EQ(file.st_nlink, 0u);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(TemporaryFileTest, ReplacesTheDestinationOnlyOnCommit) {
    const std::string destination = TempPath("out.gif");
    WriteBytes(destination, {1, 2, 3});
    {
        TemporaryFile abandoned(destination);
        WriteBytes(abandoned.Path(), {9});
    }
    EXPECT_EQ(ReadBytes(destination), (Bytes{1, 2, 3}));
    // Only the destination is left in the folder, so the abandoned temporary has gone without a
    // trace.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(destination).parent_path()),
                            std::filesystem::directory_iterator()),
              1);

    TemporaryFile kept(destination);
    WriteBytes(kept.Path(), {4, 5});
    // Copied before Commit, so the old path can still be checked once the file has moved.
    const std::string temporary = kept.Path();
    kept.Commit();
    EXPECT_EQ(ReadBytes(destination), (Bytes{4, 5}));
    EXPECT_FALSE(FileExists(temporary));
}

TEST(TemporaryFileTest, GivesTheCommittedFileTheUsualPermissions) {
    const std::string destination = TempPath("shared.gif");
    // A fixed mask makes the result independent of the shell that runs the tests: 0666 without 022
    // is 0644. The mask belongs to the whole process, so it is put back before any assertion can
    // leave the test.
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

// A file of mode 600 stays private; one of another user stays theirs
// (the tests run as root, which may give a file away).
TEST(TemporaryFileTest, KeepsTheModeAndOwnerOfTheFileItReplaces) {
    const struct {
        mode_t mode;
        uid_t owner;
        gid_t group;
    } cases[] = {{0600, getuid(), getgid()}, {0640, 12345, 12346}, {0755, 0, 12346}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.owner) + ":" + std::to_string(c.group));
        const std::string destination = TempPath("kept-" + std::to_string(c.mode) + ".gif");
        WriteBytes(destination, {1});
        ASSERT_EQ(chmod(destination.c_str(), c.mode), 0);
        // Giving a file to another user needs privileges. Without them the test is skipped from
        // this case on, after the case with the user's own ids has run.
        if (chown(destination.c_str(), c.owner, c.group) != 0) GTEST_SKIP() << "cannot give a file away here";
        TemporaryFile file(destination);
        WriteBytes(file.Path(), {2});
        file.Commit();
        struct stat status {};
        ASSERT_EQ(stat(destination.c_str(), &status), 0);
        // The mask 07777 also takes in the set-user, set-group and sticky bits, so none of them
        // may appear on the new file.
        EXPECT_EQ(status.st_mode & 07777, c.mode);
        EXPECT_EQ(status.st_uid, c.owner);
        EXPECT_EQ(status.st_gid, c.group);
        EXPECT_EQ(ReadBytes(destination), (Bytes{2}));
    }
}

// Only temporaries of the destination's naming whose process is gone.
TEST(TemporaryFileTest, RemovesTheDestinationsTemporariesLeftByAProcessThatIsGone) {
    const pid_t gone = fork();
    // The child leaves through _exit, so it neither runs the exit handlers it inherited nor
    // flushes the parent's buffered output a second time.
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    // Until it is waited for, an ended child remains as a zombie and its process id still counts
    // as existing.
    waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone), alive = std::to_string(getpid());
    const struct {
        std::string name;
        bool removed;
    } cases[] = {{".out.gif." + dead + ".a1B2c3", true},   {".out.gif." + alive + ".a1B2c3", false},
                 {".out.gif.1.a1B2c3", false},             {".other.gif." + dead + ".a1B2c3", false},
                 {".out.gif.a1B2c3", false},               {".out.gif." + dead + ".a1B2", false},
                 {"out.gif." + dead + ".a1B2c3", false},   {".out.gif.x" + dead + ".a1B2c3", false}};
    const std::string destination = TempPath("out.gif");
    for (const auto& c : cases) WriteBytes(TempPath(c.name), {0});
    // The constructor alone does the clearing, as nothing else is called before the check.
    TemporaryFile file(destination);
    for (const auto& c : cases) EXPECT_EQ(FileExists(TempPath(c.name)), !c.removed) << c.name;
}

// Each unnamed temporary holds a descriptor until committed; past half the
// limit the rest are named, so that many of them still fit.
TEST(TemporaryFileTest, MakesAsManyTemporariesAsTheDescriptorLimitAllows) {
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    struct rlimit low = saved;
    // Only the soft limit is lowered; the hard one stays, so the old value can be restored without
    // privileges.
    low.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    const std::string folder = TempPath("frames");
    std::filesystem::create_directories(folder);
    {
        std::vector<TemporaryFile> files;
        for (int i = 0; i < 100; ++i) {
            // All 100 exist together before the first is committed, more than 64 descriptors could
            // hold. As the vector grows it relocates the earlier ones, so a temporary must hand
            // its file over and not delete it.
            files.emplace_back(folder + "/frame-" + std::to_string(i) + ".png");
            WriteBytes(files.back().Path(), {static_cast<uint8_t>(i)});
        }
        for (TemporaryFile& file : files) file.Commit();
    }
    // Restored before the assertions, so a failure there cannot leave later tests with the low
    // limit.
    setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 100);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(ReadBytes(folder + "/frame-" + std::to_string(i) + ".png"), (Bytes{static_cast<uint8_t>(i)}));
    }
}

TEST(TemporaryFileTest, NamesADestinationWhoseFolderIsMissing) {
    const std::string destination = TempPath("missing/out.gif");
    try {
        // The constructor itself must throw, so a bad destination is known before any work is
        // done, and the message names the destination and not the temporary.
        TemporaryFile file(destination);
        ADD_FAILURE() << "made a file in a missing folder";
    } catch (const CliError& error) {
        EXPECT_EQ(std::string(error.what()), destination + ": cannot be written (No such file or directory)");
    }
}

}  // namespace
}  // namespace quorlan::cli
