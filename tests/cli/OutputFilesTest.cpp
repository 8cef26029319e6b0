// What extract and create leave beside their outputs: no temporary even
// when killed outright, and files they replace keep their mode and owner.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/cli/support/FolderNames.h"
#include "tests/cli/support/FrameFiles.h"
#include "tests/cli/support/HostileFiles.h"
#include "tests/cli/support/QuorlanProcess.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

// SIGKILL during create is among the stop signals of InterruptTest.
TEST(OutputFilesTest, AKillDuringExtractLeavesNoTemporaryAndTheOldFrames) {
    const std::string gif = TempPath("huge.gif"), folder = TempPath("frames");
    WriteBytes(gif, MakeConstantGif(20000, 20000));
    std::filesystem::create_directories(folder);
    WriteBytes(folder + "/frame-000.png", {'o', 'l', 'd'});
    QuorlanProcess run({"extract", gif, folder, "--force"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!run.WritesInto(folder, {}) && run.Running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(run.Running()) << "it ended before it could be killed";
    run.Signal(SIGKILL);
    EXPECT_EQ(run.Wait().status, 128 + SIGKILL);
    EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"frame-000.png"}));
    EXPECT_EQ(ReadBytes(folder + "/frame-000.png"), (Bytes{'o', 'l', 'd'}));
}

// Replaced with --force, as a file saved in place: a private file stays
// private, and one of another user stays theirs (the tests run as root).
TEST(OutputFilesTest, AReplacedOutputKeepsItsModeAndOwner) {
    const std::vector<FrameFile> frames{MakeRgbFrame("a.png", 16, 8, 0), MakeRgbFrame("b.png", 16, 8, 40)};
    const std::string gif = TempPath("made.gif");
    ASSERT_EQ(RunQuorlan({"create", gif, frames[0].path, frames[1].path}).status, 0);
    const std::string out = TempPath("out.gif"), folder = TempPath("frames");
    const struct {
        std::string path;  // the file replaced
        std::vector<std::string> arguments;
        mode_t mode;
        uid_t owner;
        gid_t group;
    } cases[] = {
        {out, {"create", out, frames[0].path, frames[1].path, "--force"}, 0600, getuid(), getgid()},
        {out, {"create", out, frames[0].path, frames[1].path, "--force"}, 0640, 12345, 12346},
        {folder + "/frame-001.png", {"extract", gif, folder, "--force"}, 0600, getuid(), getgid()},
        {folder + "/frame-001.png", {"extract", gif, folder, "--force"}, 0640, 12345, 12346},
    };
    std::filesystem::create_directories(folder);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + std::to_string(c.mode) + " " + std::to_string(c.owner));
        WriteBytes(c.path, {'o', 'l', 'd'});
        ASSERT_EQ(chmod(c.path.c_str(), c.mode), 0);
        if (chown(c.path.c_str(), c.owner, c.group) != 0) GTEST_SKIP() << "cannot give a file away here";
        const QuorlanResult run = RunQuorlan(c.arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        struct stat status {};
        ASSERT_EQ(stat(c.path.c_str(), &status), 0);
        EXPECT_NE(ReadBytes(c.path), (Bytes{'o', 'l', 'd'}));
        EXPECT_EQ(status.st_mode & 07777, c.mode);
        EXPECT_EQ(status.st_uid, c.owner);
        EXPECT_EQ(status.st_gid, c.group);
    }
}

}  // namespace
}  // namespace quorlan::testing
