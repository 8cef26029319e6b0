// `quorlan create` from a video, read back with giflib. The fixtures were
// made with ffmpeg: ten-frames.mp4 (MPEG-4 Visual, 10 frames a second, key
// frames 0, 4 and 8) and thirty-fps.webm (VP8, 30 frames a second, whose
// millisecond timestamps do not fall on hundredths). Frame k of each is grey,
// of luma 20 + 20k.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "tests/cli/support/FolderNames.h"
#include "tests/cli/support/GifFiles.h"
#include "tests/cli/support/OneLineRefusal.h"
#include "tests/cli/support/PngFiles.h"
#include "tests/cli/support/QuorlanProcess.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

std::string Video(const std::string& name) { return FixturePath("video/" + name); }

// The grey of frame k in full-range RGB, from its luma in the video's
// limited range.
int GreyOfFrame(int k) { return static_cast<int>(std::lround((20 + 20 * k - 16) * 255.0 / 219.0)); }

// The grey at the centre of a whole frame.
int CentreGrey(const DecodedGif& gif, const DecodedFrame& frame) {
    const uint8_t index = frame.indices[static_cast<size_t>(frame.height / 2 * frame.width + frame.width / 2)];
    return PaletteOf(gif, frame).at(index).green;
}

TEST(CreateVideoTest, TakesTheFramesOfTheRangeWithTheirTimestampsAsDelays) {
    const struct {
        std::string video;
        std::vector<std::string> options;
        std::vector<int> frames;  // of the video, in the GIF's order
        std::vector<int> delays;
    } cases[] = {
        {"ten-frames.mp4", {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
        // 33 ms a frame: the rounding carried, 1/3 s in all.
        {"thirty-fps.webm", {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {3, 4, 3, 3, 4, 3, 3, 4, 3, 3}},
        {"ten-frames.mp4", {"--start", "0.3", "--duration", "0.4"}, {3, 4, 5, 6}, {10, 10, 10, 10}},
        // The last frame is cut short where the range ends.
        {"ten-frames.mp4", {"--start", "0.35", "--duration", "0.3"}, {4, 5, 6}, {10, 10, 5}},
        // Past key frame 4, and to the end.
        {"ten-frames.mp4", {"--start", "0.45"}, {5, 6, 7, 8, 9}, {10, 10, 10, 10, 10}},
        {"ten-frames.mp4", {"--duration", "0.2"}, {0, 1}, {10, 10}},
        {"ten-frames.mp4", {"--start", "0.2", "--fps", "5"}, {2, 4, 6, 8}, {20, 20, 20, 20}},
        {"thirty-fps.webm", {"--start", "0.1", "--duration", "0.1"}, {3, 4, 5}, {3, 4, 3}},
        // Given delays take the place of the video's timing.
        {"ten-frames.mp4", {"--duration", "0.3", "--delay", "7"}, {0, 1, 2}, {7, 7, 7}},
        {"ten-frames.mp4", {"--duration", "0.3", "--delays", "5,6,70"}, {0, 1, 2}, {5, 6, 70}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"create", TempPath("video.gif"), Video(c.video), "--no-optimise", "--force"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        std::string command;
        for (const std::string& a : arguments) command += " " + a;
        SCOPED_TRACE("quorlan" + command);
        const QuorlanResult run = RunQuorlan(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, TempPath("video.gif") + ": " + std::to_string(c.frames.size()) + " frame" +
                               (c.frames.size() == 1 ? "" : "s") + ", " +
                               std::to_string(ReadBytes(TempPath("video.gif")).size()) + " bytes\n");
        const DecodedGif gif = DecodeGif(TempPath("video.gif"));
        EXPECT_EQ(gif.screenWidth, 32);
        EXPECT_EQ(gif.screenHeight, 24);
        ASSERT_EQ(gif.frames.size(), c.frames.size());
        for (size_t i = 0; i < gif.frames.size(); ++i) {
            EXPECT_EQ(gif.frames[i].delay, c.delays[i]) << "frame " << i;
            EXPECT_NEAR(CentreGrey(gif, gif.frames[i]), GreyOfFrame(c.frames[i]), 8) << "frame " << i;
        }
    }
}

TEST(CreateVideoTest, ResizesTheFramesAsItResizesPictures) {
    const struct {
        std::vector<std::string> options;
        int width, height;
    } cases[] = {{{"--width", "16"}, 16, 12}, {{"--height", "6"}, 8, 6}, {{"--resize", "40x10"}, 40, 10}};
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"create", TempPath("small.gif"), Video("ten-frames.mp4"), "--force"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(c.options.front());
        ASSERT_EQ(RunQuorlan(arguments).status, 0);
        const DecodedGif gif = DecodeGif(TempPath("small.gif"));
        EXPECT_EQ(gif.screenWidth, c.width);
        EXPECT_EQ(gif.screenHeight, c.height);
        EXPECT_EQ(gif.frames.size(), 10u);
    }
}

Bytes Head(const Bytes& bytes, size_t length) { return Bytes(bytes.begin(), bytes.begin() + length); }

// A second of silence as a WAV file: a container without a video stream.
Bytes SilentWav() {
    const auto little = [](Bytes& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    Bytes wav{'R', 'I', 'F', 'F'};
    little(wav, 36 + 8000, 4);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    little(wav, 16, 4);
    little(wav, 1, 2);  // PCM
    little(wav, 1, 2);  // mono
    little(wav, 8000, 4);
    little(wav, 8000, 4);
    little(wav, 1, 2);
    little(wav, 8, 2);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    little(wav, 8000, 4);
    wav.resize(wav.size() + 8000, 128);
    return wav;
}

TEST(CreateVideoTest, RefusesWhatItCannotReadInOneLineNamingTheFile) {
    const std::string d = TempPath("refused");
    std::filesystem::create_directories(d);
    const Bytes mp4 = ReadBytes(Video("ten-frames.mp4"));
    const Bytes webm = ReadBytes(Video("thirty-fps.webm"));
    // Its index comes after the frames, so the cut loses it.
    WriteBytes(d + "/cut.mp4", Head(mp4, 200));
    // Cut inside the first frame.
    WriteBytes(d + "/cut.webm", Head(webm, 500));
    WriteBytes(d + "/notes.mp4", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'v', 'i', 'd', 'e', 'o', '\n'});
    WriteBytes(d + "/silence.wav", SilentWav());
    const std::string mp4Path = Video("ten-frames.mp4");
    WriteSamplesPng(d + "/a.png", 2, 2, 3, Bytes(12, 90));
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string problem;
    } cases[] = {
        {{"{D}/cut.mp4"},
         1, "{D}/cut.mp4: cannot be opened as a video (Invalid data found when processing input)"},
        {{"{D}/cut.webm"}, 1, "{D}/cut.webm: holds no video frame that can be decoded"},
        {{"{D}/notes.mp4"}, 1, "{D}/notes.mp4: not a PNG or JPEG file"},
        {{"{D}/silence.wav"}, 1, "{D}/silence.wav: holds no video stream"},
        {{mp4Path, "--max-pixels", "700"},
         1, mp4Path + ": 32 x 24 pixels is more than the limit of 700 pixels (--max-pixels)"},
        {{mp4Path, "--width", "40000", "--max-pixels", "1000000"},
         1, mp4Path + ": resized to 40000 x 30000 pixels, more than the limit of 1000000 pixels (--max-pixels)"},
        {{mp4Path, "--start", "5"}, 1, mp4Path + ": holds no video frame from 5 s on"},
        {{mp4Path, "--start", "0.25", "--duration", "0.05"},
         1, mp4Path + ": holds no video frame from 0.25 s to 0.3 s"},
        {{mp4Path, "--delays", "1,2"}, 2, "--delays: 2 delays for 10 frames; give one per frame"},
        {{"{D}/a.png", "--start", "1"},
         2, "--start and --duration apply to a video, and the frames given are pictures"},
        {{mp4Path, "--duration", "0"},
         2, "--duration: '0' is not a number of seconds above 0 (see quorlan create --help)"},
        {{mp4Path, "--start", "-1"},
         2, "--start: '-1' is not a number of seconds, 0 or more (see quorlan create --help)"},
    };
    const std::map<std::string, Bytes> before = Snapshot(d);
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"create", d + "/out.gif"};
        for (const std::string& a : c.arguments) arguments.push_back(Replace(a, "{D}", d));
        SCOPED_TRACE(c.problem);
        ExpectRefusedInOneLine(RunQuorlan(arguments), c.status, c.problem, d, before);
    }
}

// Bytes of its frames overwritten: the decoder's complaint, whatever its
// words, ends the run on one line.
TEST(CreateVideoTest, RefusesADamagedFrameInOneLine) {
    Bytes mp4 = ReadBytes(Video("ten-frames.mp4"));
    std::fill(mp4.begin() + 100, mp4.begin() + 160, 0xFF);
    const std::string damaged = WriteTemp("damaged.mp4", mp4);
    const QuorlanResult run = RunQuorlan({"create", TempPath("damaged.gif"), damaged});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("quorlan: " + damaged + ": is a damaged video", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_FALSE(FileExists(TempPath("damaged.gif")));
}

}  // namespace
}  // namespace quorlan::testing
