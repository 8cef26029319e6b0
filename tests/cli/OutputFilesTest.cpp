// What create and extract leave beside their outputs: no temporary even
// when killed outright, and files they replace keep their mode and owner.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/cli/support/FrameFiles.h"
#include "tests/cli/support/HostileFiles.h"
#include "tests/cli/support/QuorlanProcess.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(OutputFilesTest, AKillWhileWritingLeavesNoTemporaryAndTheOldOutput) {
    const std::string folder = TempPath("work");
    std::filesystem::create_directories(folder);
    const FrameFile big = MakeRgbFrame("work/big.png", 1200, 1200, 0);
    const std::string gif = folder + "/huge.gif";
    WriteBytes(gif, MakeConstantGif(20000, 20000));
    const std::string out = folder + "/out.gif";
    WriteBytes(out, {'G', 'I', 'F', '8', '9', 'a'});
    const std::string frames = folder + "/frames";
    std::filesystem::create_directories(frames);
    WriteBytes(frames + "/frame-000.png", {'o', 'l', 'd'});
    std::vector<std::string> create{"create", out};
    for (int i = 0; i < 60; ++i) create.push_back(big.path);

    const struct {
        std::vector<std::string> arguments;
        std::string folder;  // where it writes
        std::string kept;
        std::vector<std::string> files;
    } cases[] = {{create, folder, out, {"big.png", "frames", "huge.gif", "out.gif"}},
                 {{"extract", gif, frames, "--force"}, frames, frames + "/frame-000.png", {"frame-000.png"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        const Bytes before = ReadBytes(c.kept);
        QuorlanProcess run(c.arguments);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!run.WritesInto(c.folder, {big.path, gif}) && run.Running() &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(run.Running()) << "it ended before it could be killed";
        run.Signal(SIGKILL);
        EXPECT_EQ(run.Wait().status, 128 + SIGKILL);
        EXPECT_EQ(FilesIn(c.folder), c.files);
        EXPECT_EQ(ReadBytes(c.kept), before);
    }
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
