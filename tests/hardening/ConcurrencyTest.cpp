// Several contexts at once, one a thread, through the shared library as a
// host loads it (the real file layer and colour reducer): reading different
// files, reading the same file, and writing files while others read. Every
// thread must get what the same work gives when done alone; the
// ThreadSanitizer build runs these too and must find no race.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "api/Quorlan.h"
#include "tests/doubles/HostDoubles.h"
#include "tests/hardening/SlowRun.h"
#include "tests/support/CheckedReading.h"
#include "tests/support/ScrambledBytes.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

constexpr int kThreads = 6;
const int kRounds = Scaled(20, 4);

// Animated, interlaced, local tables, every depth: a mix of the corpus.
std::vector<std::string> ReadingFiles() {
    // The position in this list decides which thread reads a file in the different-files test:
    // file i goes to thread i % kThreads, so with twelve files and six threads each thread has
    // two.
    static const char* const kFiles[] = {
        "wuffs/muybridge.gif",
        "wuffs/animated-red-blue.gif",
        "wuffs/hippopotamus.interlaced.gif",
        "wuffs/hat.gif",
        "wuffs/bricks-dither.gif",
        "gif-test-suite/high-color.gif",
        "gif-test-suite/animation.gif",
        "gif-test-suite/4095-codes-clear.gif",
        "gif-test-suite/depth4.gif",
        "wuffs/artificial-gif/frame-out-of-bounds.gif",
        "wuffs/hippopotamus.interlaced.truncated.gif",
        "gif-test-suite/large-codes.gif",
    };
    std::vector<std::string> paths;
    for (const char* file : kFiles) paths.push_back(CorpusPath(file));
    return paths;
}

// Runs work(thread) on kThreads threads at once and waits for them.
template <typename Work>
void OnThreads(Work work) {
    std::vector<std::thread> threads;
    // Each thread gets its own copy of work, but whatever work captured by reference is still
    // shared. That stays valid because the joins below come before the return.
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
    for (std::thread& thread : threads) thread.join();
}

std::vector<uint8_t> Pattern(int variant, size_t count) {
    // The unsigned arithmetic wraps, and as the multiplier is odd, different variants still give
    // different seeds. The tests compare repeated runs, so they rely on the same variant giving
    // the same bytes.
    return ScrambledBytes(static_cast<uint32_t>(variant) * 2654435761u + 7, count);
}

// Writes a file of three frames whose type, palette mode and pixels follow
// from variant; returns its bytes, or nothing when a call failed.
Bytes WriteSample(const std::string& path, int variant) {
    static const int32_t kTypes[] = {kImageTwoColours, kImageSixteenColours, kImage256Colours, kImageTrueColour};
    // Variant 5, for example, gives kImageSixteenColours (5 % 4 = 1) and palette mode 1 (5 / 4 %
    // 3).
    const int32_t type = kTypes[variant % 4];
    const int32_t paletteMode = variant / 4 % 3;
    const int32_t rowBytes = type == kImageTrueColour ? 3 * 40 : 40;
    const std::vector<uint8_t> supplied = Pattern(variant, 1024);
    CallLog log;
    ScriptedSource source(log);
    source.type = type;
    source.width = 40;
    source.height = 30;
    source.palette = Pattern(variant + 1, 1024);
    // A row's bytes depend on variant and row number alone, so each frame and each repeat shows
    // the same picture. With 30 rows, the step of 100 keeps the seeds of different variants' rows
    // apart.
    source.rowBytes = [variant, rowBytes](int32_t row) { return Pattern(variant * 100 + row, rowBytes); };
    ReadWriteContext* ctx = initReadWrite();
    // The null check comes first, so the header is tried only with a context; a result of 0 here
    // also skips the frame loop.
    int32_t written = ctx != nullptr && WriteFileHeader(path.c_str(), &source, 0, paletteMode, supplied.data(), 1, ctx);
    // The frames differ in their arguments: frame 0 uses a local table at (0, 0) with transparent
    // index -1, frame 1 the global table at (1, 1) with index 0, frame 2 a local table at (2, 2)
    // with index 1.
    for (int32_t frame = 0; frame < 3 && written; ++frame)
        written = WriteAnimGIFframe(path.c_str(), &source, frame % 2, frame, frame, 10, frame - 1, paletteMode,
                                    supplied.data(), nullptr, ctx);
    endReadWrite(ctx);
    // The empty result marks failure, so callers must check that the bytes they compare against
    // are not empty.
    return written ? ReadBytes(path) : Bytes();
}

TEST(Concurrency, ContextsReadingDifferentFilesGetWhatEachGetsAlone) {
    const std::vector<std::string> files = ReadingFiles();
    std::vector<FileRead> alone;
    for (const std::string& file : files) alone.push_back(CheckedRead(file));
    // One slot per thread, made before the threads start: each thread appends only to its own, so
    // no lock is needed, and the slots are examined after the joins.
    std::vector<std::vector<std::string>> differences(kThreads);
    OnThreads([&](int thread) {
        for (int round = 0; round < kRounds; ++round)
            for (size_t i = thread; i < files.size(); i += kThreads) {
                // The stride of kThreads gives thread 1 files 1 and 7, so no file is read by two
                // threads here; alone is only read.
                const std::string difference = Difference(alone[i], CheckedRead(files[i]));
                if (!difference.empty()) differences[thread].push_back(files[i] + ": " + difference);
            }
    });
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    for (const auto& found : differences) EXPECT_TRUE(found.empty()) << found.front();
}

TEST(Concurrency, ContextsReadingTheSameFileGetWhatOneGetsAlone) {
    const std::string file = CorpusPath("wuffs/muybridge.gif");
    const FileRead alone = CheckedRead(file);
    // Both checks make sure the reference is a full reading; otherwise threads failing in the same
    // way would compare equal to it.
    ASSERT_EQ(alone.fault, "");
    ASSERT_EQ(alone.imageCount, 15);
    std::vector<std::string> differences(kThreads);
    OnThreads([&](int thread) {
        // A thread stops at its first difference, so a later matching round cannot overwrite it.
        for (int round = 0; round < kRounds && differences[thread].empty(); ++round)
            differences[thread] = Difference(alone, CheckedRead(file));
    });
    for (const std::string& difference : differences) EXPECT_EQ(difference, "");
}

TEST(Concurrency, ContextsWritingWhileOthersReadWriteWhatEachWritesAlone) {
    std::vector<Bytes> alone;
    for (int variant = 0; variant < kThreads; ++variant) {
        alone.push_back(WriteSample(TempPath("alone-" + std::to_string(variant) + ".gif"), variant));
        ASSERT_FALSE(alone.back().empty()) << "variant " << variant;
    }
    const std::vector<std::string> files = ReadingFiles();
    std::vector<FileRead> readAlone;
    for (const std::string& file : files) readAlone.push_back(CheckedRead(file));
    // Slots 0 to 5 belong to the writers and 6 to 11 to the readers, so all twelve threads report
    // without sharing one.
    std::vector<std::string> differences(2 * kThreads);
    std::vector<std::thread> threads;
    for (int variant = 0; variant < kThreads; ++variant) {
        const std::string path = TempPath("together-" + std::to_string(variant) + ".gif");
        // variant and path change with the loop, so they are captured by value; the rest is
        // captured by reference and outlives the threads, which are joined below. Each writer has
        // its own path, so no two write the same file.
        threads.emplace_back([&, variant, path] {
            for (int round = 0; round < kRounds && differences[variant].empty(); ++round) {
                if (WriteSample(path, variant) != alone[variant])
                    differences[variant] = path + " was written otherwise";
                const FileRead read = CheckedRead(path);
                // Three is the number of frames WriteSample writes. The file is read back through
                // a further context while the other threads are still at work.
                if (!read.fault.empty() || read.imageCount != 3) differences[variant] = path + " reads otherwise";
            }
        });
        threads.emplace_back([&, variant] {
            for (int round = 0; round < kRounds; ++round) {
                // Readers start one file apart and wrap round the list: reader 2 in round 11 takes
                // file 13 % 12 = 1.
                const size_t i = (variant + round) % files.size();
                const std::string difference = Difference(readAlone[i], CheckedRead(files[i]));
                if (!difference.empty()) differences[kThreads + variant] = files[i] + ": " + difference;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const std::string& difference : differences) EXPECT_EQ(difference, "");
}

}  // namespace
}  // namespace quorlan::testing
