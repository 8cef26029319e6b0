// Inputs that can be read only once: each command reads a FIFO fed by a
// writer as it reads the same bytes from a regular file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "tests/cli/support/FrameFiles.h"
#include "tests/cli/support/QuorlanProcess.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

// Runs quorlan while a writer sends the bytes into the FIFO once and closes it.
QuorlanResult RunFeeding(const std::vector<std::string>& arguments, const std::string& fifo, const Bytes& bytes) {
    std::thread writer([&] {
        const int fd = open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t put = write(fd, bytes.data() + sent, bytes.size() - sent);
            if (put <= 0) break;
            sent += static_cast<size_t>(put);
        }
        close(fd);
    });
    QuorlanProcess run(arguments);
    const bool ended = run.EndsWithin(std::chrono::seconds(60));
    // A writer still waiting for a reader is let go.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    writer.join();
    close(reader);
    EXPECT_TRUE(ended) << "still running";
    return run.Wait();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST(FifoInputTest, EachCommandReadsAFifoAsTheFileItCarries) {
    // A writer whose reader closed early must not end the test.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    const std::vector<FrameFile> frames{MakeRgbFrame("a.png", 24, 16, 0), MakeRgbFrame("b.png", 24, 16, 30)};
    const std::string gif = TempPath("made.gif"), gpl = TempPath("grey.gpl");
    ASSERT_EQ(RunQuorlan({"create", gif, frames[0].path, frames[1].path}).status, 0);
    const std::string palette = "GIMP Palette\n0 0 0\n128 128 128\n255 255 255\n";
    WriteBytes(gpl, Bytes(palette.begin(), palette.end()));
    const std::string fifo = TempPath("fifo"), out = TempPath("out.gif"), fromFifo = TempPath("fifo-out.gif");
    const std::string folder = TempPath("frames"), fifoFolder = TempPath("fifo-frames");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    // "{in}" stands for the input, "{out}" for the output.
    const struct {
        std::vector<std::string> arguments;
        std::string fed;     // the file whose bytes the FIFO carries
        std::string output;  // the regular run's output, empty for none
        std::string fifoOutput;
    } cases[] = {
        {{"info", "{in}"}, gif, "", ""},
        {{"info", "{in}", "--json"}, gif, "", ""},
        {{"extract", "{in}", "{out}"}, gif, folder + "/frame-001.png", fifoFolder + "/frame-001.png"},
        {{"create", "{out}", "{in}", frames[1].path}, frames[0].path, out, fromFifo},
        {{"create", "{out}", frames[0].path, "{in}"}, frames[1].path, out, fromFifo},
        {{"create", "{out}", frames[0].path, frames[1].path, "--palette", "{in}"}, gpl, out, fromFifo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " from " + c.fed);
        const auto withFiles = [&](const std::string& in, const std::string& output) {
            std::vector<std::string> arguments = c.arguments;
            for (std::string& argument : arguments) argument = Replaced(Replaced(argument, "{in}", in), "{out}", output);
            return arguments;
        };
        const std::string outputName = c.arguments[0] == "extract" ? folder : out;
        const std::string fifoOutputName = c.arguments[0] == "extract" ? fifoFolder : fromFifo;
        std::filesystem::remove_all(outputName);
        std::filesystem::remove_all(fifoOutputName);
        const QuorlanResult regular = RunQuorlan(withFiles(c.fed, outputName));
        ASSERT_EQ(regular.status, 0) << regular.err;
        const QuorlanResult fed = RunFeeding(withFiles(fifo, fifoOutputName), fifo, ReadBytes(c.fed));
        ASSERT_EQ(fed.status, 0) << fed.err;
        EXPECT_EQ(fed.err, regular.err);
        EXPECT_EQ(Replaced(Replaced(fed.out, fifoOutputName, outputName), fifo, c.fed), regular.out);
        if (!c.output.empty()) {
            EXPECT_EQ(ReadBytes(c.fifoOutput), ReadBytes(c.output));
        }
    }
    std::signal(SIGPIPE, previous);
}

}  // namespace
}  // namespace quorlan::testing
