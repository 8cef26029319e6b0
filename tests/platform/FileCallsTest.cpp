// The file calls' modes, positions, buffer edges, handle lifetimes and
// concurrent use.
#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/BufferedFile.h"
#include "platform/FileCalls.h"
#include "tests/support/TestFiles.h"

namespace quorlan {
namespace {

using testing::Bytes;

// Bytes whose values follow their positions, so a misplaced read shows.
Bytes PatternBytes(int count, int salt = 0) {
    // The factor 31 is odd, so i * 31 alone takes 256 different byte values and then repeats. The
    // i / 251 term breaks that repeat: byte 0 is 0, but byte 256 is (7936 + 1) & 0xFF = 1, so a
    // read displaced by 256 bytes doesn't match. A different salt shifts every value, which lets
    // files of one length hold different bytes.
    Bytes bytes(count);
    for (int i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>((i * 31 + i / 251 + salt) & 0xFF);
    return bytes;
}

// Makes a single _lread call and cuts the result to the count it returned, so callers can ask for
// more than is left and compare the exact tail. A failed read and a read at the end both come back
// as an empty vector.
Bytes ReadAll(HFILE file, int32_t capacity) {
    Bytes bytes(capacity);
    const int32_t got = _lread(file, bytes.data(), capacity);
    // A failing _lread returns -1, which resize would turn into a huge unsigned size without the
    // max.
    bytes.resize(std::max(got, 0));
    return bytes;
}

TEST(FileCallsModes, OpeningFailsForMissingFilesFoldersAndUnknownModes) {
    const std::string missing = testing::TempPath("missing.gif");
    const std::string folder = testing::TempPath("folder");
    const std::string existing = testing::WriteTemp("existing.gif", PatternBytes(10));
    std::filesystem::create_directories(folder);
    struct Case {
        std::string path;
        int32_t mode;
    } cases[] = {{missing, kOpenForReading}, {missing, kOpenForWriting}, {missing, kOpenForReadWrite},
                 {folder, kOpenForReading},  {folder, kOpenForWriting},  {folder, kOpenForReadWrite},
                 {existing, 3},              {existing, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " mode " + std::to_string(c.mode));
        EXPECT_EQ(_lopen(c.path.c_str(), c.mode), kFileError);
    }
    // Opening for writing must not create the file. Only _lcreat does that, so the missing path
    // has to be absent still after all three modes were tried on it.
    EXPECT_FALSE(testing::FileExists(missing));
    EXPECT_EQ(_lopen(nullptr, kOpenForReading), kFileError);
    EXPECT_EQ(_lcreat(nullptr, 0), kFileError);
    EXPECT_EQ(_lcreat(folder.c_str(), 0), kFileError);
}

TEST(FileCallsModes, EachHandleDoesOnlyWhatItsModeAllows) {
    struct Case {
        const char* name;
        bool create;
        int32_t mode;
        bool reads, writes;
    } cases[] = {{"read", false, kOpenForReading, true, false},
                 {"write", false, kOpenForWriting, false, true},
                 {"read and write", false, kOpenForReadWrite, true, true},
                 {"create", true, 0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file has 100 bytes before every case, so the create case also shows that _lcreat
        // empties a file that is already there.
        const std::string path = testing::WriteTemp(std::string(c.name) + ".bin", PatternBytes(100));
        const HFILE file = c.create ? _lcreat(path.c_str(), 0) : _lopen(path.c_str(), c.mode);
        ASSERT_NE(file, kFileError);
        uint8_t byte = 0;
        // A read of no bytes tells a refusal from an empty result: a handle that may read answers
        // 0, one that may not answers -1 even though nothing was asked for.
        EXPECT_EQ(_lread(file, &byte, 0), c.reads ? 0 : -1);
        EXPECT_EQ(_lread(file, &byte, 1), c.reads ? (c.create ? 0 : 1) : -1);
        // Seeking works in every mode. It also undoes the one-byte read above, so the write below
        // lands on bytes 0 to 2 whichever mode is under test.
        EXPECT_EQ(_llseek(file, 0, kSeekFromStart), 0);
        const uint8_t written[3] = {7, 8, 9};
        EXPECT_EQ(_lwrite(file, written, 3), c.writes ? 3 : -1);
        // The same call shrinks and grows: an opened file goes from 100 bytes to 50, while the
        // created one goes from the 3 bytes just written to 50. Its failure value is 0, not the -1
        // of the calls above.
        EXPECT_EQ(SetFileLength(file, 50), c.writes ? 1 : 0);
        EXPECT_EQ(_lclose(file), 0);

        Bytes expected = PatternBytes(100);
        // The created file lost its old bytes, so it is 50 zeros before the three written bytes
        // are laid over the front. The read-only case skips both branches and must still equal all
        // 100 original bytes.
        if (c.create) expected.assign(50, 0);
        if (c.writes) {
            expected.resize(50);
            std::copy(written, written + 3, expected.begin());
        }
        EXPECT_EQ(testing::ReadBytes(path), expected);
    }
}

// One handle reads an existing file's end, writes over it and past it, and
// reads back what it wrote; the file's length counts both.
TEST(FileCallsModes, AReadWriteHandleReadsWritesAndSeeksOverOneFile) {
    const Bytes content = PatternBytes(100);
    const std::string path = testing::WriteTemp("both.bin", content);
    const HFILE file = _lopen(path.c_str(), kOpenForReadWrite);
    ASSERT_NE(file, kFileError);
    EXPECT_EQ(_llseek(file, -1, kSeekFromEnd), 99);
    // Only one byte is left at position 99, so the request for 5 comes back short. It moves the
    // position to 100, which is why the write needs a seek back to 99 first.
    EXPECT_EQ(ReadAll(file, 5), Bytes{content[99]});
    const uint8_t tail[3] = {0xC1, 0xC2, 0xC3};
    EXPECT_EQ(_llseek(file, 99, kSeekFromStart), 99);
    EXPECT_EQ(_lwrite(file, tail, 3), 3);
    // Three bytes written at 99 replace the last old byte and add two new ones, so the end is 99 +
    // 3 = 102.
    EXPECT_EQ(_llseek(file, 0, kSeekFromEnd), 102);
    EXPECT_EQ(_llseek(file, 98, kSeekFromStart), 98);
    // The seek to 98 lets one read cover an untouched old byte and the three new ones; 4 of the 10
    // bytes asked for exist.
    EXPECT_EQ(ReadAll(file, 10), (Bytes{content[98], 0xC1, 0xC2, 0xC3}));
    EXPECT_EQ(_lclose(file), 0);

    Bytes expected(content.begin(), content.begin() + 99);
    expected.insert(expected.end(), tail, tail + 3);
    EXPECT_EQ(testing::ReadBytes(path), expected);
}

TEST(FileCallsPositions, SeeksBeyondTheEndReadNothingAndNegativeOnesFail) {
    const Bytes content = PatternBytes(100);
    const std::string path = testing::WriteTemp("positions.bin", content);
    const HFILE file = _lopen(path.c_str(), kOpenForReading);
    ASSERT_NE(file, kFileError);
    uint8_t byte = 0;
    // A position past the end is legal on a read-only handle. The seek returns it as asked, and
    // only the read shows that nothing is there.
    EXPECT_EQ(_llseek(file, 250, kSeekFromStart), 250);
    EXPECT_EQ(_lread(file, &byte, 1), 0);
    EXPECT_EQ(_llseek(file, 10, kSeekFromEnd), 110);
    EXPECT_EQ(_lread(file, &byte, 1), 0);
    EXPECT_EQ(_llseek(file, -1, kSeekFromEnd), 99);
    EXPECT_EQ(_lread(file, &byte, 1), 1);
    EXPECT_EQ(byte, content[99]);

    // The handle stands at 100 here, having just read byte 99, and the file is 100 bytes long. So
    // -101 from the current position and -101 from the end both come to -1, one below the lowest
    // legal position. The last two rows use offset 0, so only their unknown origin can make them
    // fail.
    struct Failing {
        int32_t offset, origin;
    } failing[] = {{-1, kSeekFromStart}, {-101, kSeekFromCurrent}, {-101, kSeekFromEnd}, {0, 3}, {0, -1}};
    for (const Failing& f : failing) {
        SCOPED_TRACE(std::to_string(f.offset) + " from " + std::to_string(f.origin));
        EXPECT_EQ(_llseek(file, f.offset, f.origin), kFileError);
        // A refused seek must leave the position where it was. Asking for offset 0 from the
        // current position reports it without moving it, so each failing case starts from 100
        // again.
        EXPECT_EQ(_llseek(file, 0, kSeekFromCurrent), 100);
    }
    EXPECT_EQ(_lclose(file), 0);
}

TEST(FileCallsPositions, WritingBeyondTheEndLeavesZerosBetween) {
    const std::string path = testing::WriteTemp("hole.bin", PatternBytes(10));
    const HFILE file = _lopen(path.c_str(), kOpenForWriting);
    ASSERT_NE(file, kFileError);
    // The file has 10 bytes, so 5 past the end is position 15. The seek alone adds nothing; the
    // write that follows makes bytes 10 to 14 part of the file, and they must read as zeros.
    EXPECT_EQ(_llseek(file, 5, kSeekFromEnd), 15);
    const uint8_t tail = 0xEE;
    EXPECT_EQ(_lwrite(file, &tail, 1), 1);
    EXPECT_EQ(_lclose(file), 0);
    Bytes expected = PatternBytes(10);
    expected.resize(15, 0);
    expected.push_back(tail);
    EXPECT_EQ(testing::ReadBytes(path), expected);
}

// Read patterns that cross the buffer's edges or bypass it, each starting at
// a position and reading in the listed sizes to the end of the file.
TEST(FileCallsBuffering, ReadsAcrossBufferEdgesMatchTheFile) {
    // Two whole buffers and a part of a third, so the reads meet both inner edges and a last
    // stretch shorter than the buffer.
    const int32_t length = 2 * kFileBufferBytes + 100;
    const Bytes content = PatternBytes(length);
    const std::string path = testing::WriteTemp("edges.bin", content);
    struct Case {
        const char* name;
        int32_t start;
        std::vector<int32_t> sizes;  // used in turn, over and over
    } cases[] = {
        {"byte by byte", 0, {1}},
        {"decoder blocks", 0, {8192}},
        {"straddling the first refill", kFileBufferBytes - 3, {10}},
        {"odd sizes", 5, {1, 1, 7, 4093, 1, 20000}},
        {"one byte then a large read", 0, {1, 3 * kFileBufferBytes}},
        {"large reads", 17, {kFileBufferBytes, kFileBufferBytes + 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HFILE file = _lopen(path.c_str(), kOpenForReading);
        ASSERT_NE(file, kFileError);
        ASSERT_EQ(_llseek(file, c.start, kSeekFromStart), c.start);
        Bytes got;
        Bytes chunk;
        // The loop has no bound of its own. It ends on the first read that returns 0, and that
        // read has already been checked against the expected count, so stopping early fails the
        // test.
        for (size_t i = 0;; ++i) {
            const int32_t size = c.sizes[i % c.sizes.size()];
            chunk.resize(size);
            const int32_t read = _lread(file, chunk.data(), size);
            // A read must return all it was asked for unless the file ends first. In the "large
            // reads" case the first two reads take 2 * kFileBufferBytes + 1 bytes from position
            // 17, which leaves 100 - 17 - 1 = 82 for the third and 0 for the fourth.
            const int32_t expected = std::min(size, length - static_cast<int32_t>(c.start + got.size()));
            ASSERT_EQ(read, expected);
            got.insert(got.end(), chunk.begin(), chunk.begin() + read);
            if (read == 0) break;
        }
        // With both end iterators given, equal compares the lengths too, so missing or extra bytes
        // fail as well as wrong ones.
        EXPECT_TRUE(std::equal(got.begin(), got.end(), content.begin() + c.start, content.end()));
        EXPECT_EQ(_lclose(file), 0);
    }
}

TEST(FileCallsBuffering, WritesAndLengthChangesShowInLaterReads) {
    const std::string path = testing::TempPath("mixed.bin");
    const HFILE file = _lcreat(path.c_str(), 0);
    ASSERT_NE(file, kFileError);
    // Longer than one buffer, so the content can't all sit in the buffer when the reads and
    // patches below begin.
    const Bytes content = PatternBytes(kFileBufferBytes + 500);
    ASSERT_EQ(_lwrite(file, content.data(), static_cast<int32_t>(content.size())),
              static_cast<int32_t>(content.size()));

    uint8_t byte = 0;
    ASSERT_EQ(_llseek(file, 0, kSeekFromStart), 0);
    ASSERT_EQ(_lread(file, &byte, 1), 1);  // the buffer now holds the file's start
    const uint8_t patch[3] = {0xA1, 0xA2, 0xA3};
    ASSERT_EQ(_llseek(file, 10, kSeekFromStart), 10);
    ASSERT_EQ(_lwrite(file, patch, 3), 3);
    ASSERT_EQ(_llseek(file, 9, kSeekFromStart), 9);
    // The patch covers bytes 10 to 12, and the read takes 9 to 13 so that an untouched byte stands
    // on either side. A buffer still holding the bytes from before the patch would show here. The
    // read leaves the position at 14.
    EXPECT_EQ(ReadAll(file, 5), (Bytes{content[9], 0xA1, 0xA2, 0xA3, content[13]}));

    ASSERT_EQ(SetFileLength(file, 12), 1);
    // Cutting the file to 12 bytes doesn't pull the position back: it stays at 14, now past the
    // end.
    EXPECT_EQ(_llseek(file, 0, kSeekFromCurrent), 14);
    ASSERT_EQ(_llseek(file, 8, kSeekFromStart), 8);
    // Bytes 8 to 11 remain. The patch's third byte, 0xA3 at position 12, was cut off and must not
    // be served from the buffer.
    EXPECT_EQ(ReadAll(file, 10), (Bytes{content[8], content[9], 0xA1, 0xA2}));

    ASSERT_EQ(SetFileLength(file, 16), 1);
    ASSERT_EQ(_llseek(file, 10, kSeekFromStart), 10);
    // Growing the file again must not bring back what was cut. Position 12 once held 0xA3 and
    // reads as 0 now, like 13 to 15.
    EXPECT_EQ(ReadAll(file, 10), (Bytes{0xA1, 0xA2, 0, 0, 0, 0}));
    EXPECT_EQ(_llseek(file, 0, kSeekFromEnd), 16);
    EXPECT_EQ(_lclose(file), 0);
}

// Small writes wait in the handle until a flush, a read, a length change or
// the close, and the handle's own reads and length see them meanwhile.
TEST(FileCallsBuffering, HeldWritesReachTheFileAtFlushLengthChangeAndClose) {
    const std::string path = testing::TempPath("held.bin");
    const HFILE file = _lcreat(path.c_str(), 0);
    ASSERT_NE(file, kFileError);
    const Bytes content = PatternBytes(300);
    for (int i = 0; i < 300; i += 100) ASSERT_EQ(_lwrite(file, content.data() + i, 100), 100);
    // ReadBytes goes by the path and not through the handle, so it sees just what has reached the
    // file, which is nothing yet. The seek from the end on the next line counts the 300 held bytes
    // all the same.
    EXPECT_EQ(testing::ReadBytes(path), Bytes{});
    EXPECT_EQ(_llseek(file, 0, kSeekFromEnd), 300);
    ASSERT_EQ(FlushFile(file), 1);
    EXPECT_EQ(testing::ReadBytes(path), content);

    const uint8_t patch[2] = {0xB1, 0xB2};
    ASSERT_EQ(_llseek(file, 5, kSeekFromStart), 5);
    ASSERT_EQ(_lwrite(file, patch, 2), 2);
    ASSERT_EQ(_llseek(file, 4, kSeekFromStart), 4);
    EXPECT_EQ(ReadAll(file, 4), (Bytes{content[4], 0xB1, 0xB2, content[7]}));

    // Held bytes from the new end on are dropped, the rest go out first.
    ASSERT_EQ(_llseek(file, 8, kSeekFromStart), 8);
    // These two bytes go to positions 8 and 9. The new length of 9 keeps the first and drops the
    // second, so the file ends in 0xB1.
    ASSERT_EQ(_lwrite(file, patch, 2), 2);
    ASSERT_EQ(SetFileLength(file, 9), 1);
    EXPECT_EQ(testing::ReadBytes(path), (Bytes{content[0], content[1], content[2], content[3], content[4], 0xB1, 0xB2,
                                               content[7], 0xB1}));
    EXPECT_EQ(_llseek(file, 0, kSeekFromEnd), 9);

    // The seek above left the position at the end, 9, so two more bytes make 11. Nothing but the
    // close follows to send them out.
    ASSERT_EQ(_lwrite(file, patch, 2), 2);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(testing::ReadBytes(path).size(), 11u);
}

TEST(FileCallsHandles, ClosedAndUnknownHandlesAreRefused) {
    const std::string path = testing::WriteTemp("closed.bin", PatternBytes(10));
    const HFILE file = _lcreat(path.c_str(), 0);
    ASSERT_NE(file, kFileError);
    EXPECT_EQ(_lclose(file), 0);
    // The first handle was valid until the close above, and the others were not given out by this
    // test. Each call must refuse them with its own failure value, which is 0 for SetFileLength
    // and kFileError for the rest.
    for (HFILE handle : {file, HFILE{-1}, HFILE{0}, HFILE{1}, HFILE{12345}, HFILE{0x7FFFFFFF}}) {
        SCOPED_TRACE(handle);
        uint8_t byte = 0;
        EXPECT_EQ(_lread(handle, &byte, 1), kFileError);
        EXPECT_EQ(_lwrite(handle, &byte, 1), kFileError);
        EXPECT_EQ(_llseek(handle, 0, kSeekFromStart), kFileError);
        EXPECT_EQ(SetFileLength(handle, 0), 0);
        EXPECT_EQ(_lclose(handle), kFileError);
    }
}

TEST(FileCallsHandles, AClosedHandleIsNeverTakenForALaterOne) {
    const std::string path = testing::WriteTemp("reuse.bin", PatternBytes(10));
    std::set<HFILE> seen;
    // In the first round there is no earlier handle, so the stale checks run on kFileError, which
    // must be refused just the same.
    HFILE previous = kFileError;
    // One handle is open at a time, but three times as many are opened as can be open together, so
    // slots have to be reused while the handle values must still differ.
    for (int i = 0; i < 3 * kMaxOpenFiles; ++i) {
        const HFILE file = _lopen(path.c_str(), kOpenForReading);
        ASSERT_NE(file, kFileError);
        ASSERT_TRUE(seen.insert(file).second) << "handle " << file << " given out twice";
        uint8_t byte = 0;
        // The stale handle is tried while the new one is open, when its old slot may be in use
        // again. If the close on the next line hit the new file instead, the later close of that
        // file would fail.
        EXPECT_EQ(_lread(previous, &byte, 1), kFileError);
        EXPECT_EQ(_lclose(previous), kFileError);
        ASSERT_EQ(_lclose(file), 0);
        previous = file;
    }
}

TEST(FileCallsHandles, EverySlotServesItsOwnPosition) {
#if !defined(_WIN32)  // Windows has no small limit on a process's open files.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlim_t needed = kMaxOpenFiles + 64;
    // An unprivileged process can raise its soft limit only up to the hard one. The limit is read
    // again after the change, so the skip below depends on what was really granted.
    if (limit.rlim_cur < needed && limit.rlim_max >= needed) {
        limit.rlim_cur = needed;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur < needed) GTEST_SKIP() << "the process may not open " << needed << " files";
#endif

    const Bytes content = PatternBytes(4 * kMaxOpenFiles);
    const std::string path = testing::WriteTemp("many.bin", content);
    std::vector<HFILE> files;
    for (int i = 0; i < kMaxOpenFiles; ++i) {
        files.push_back(_lopen(path.c_str(), kOpenForReading));
        ASSERT_NE(files.back(), kFileError) << "handle " << i;
        // Each handle gets its own four bytes: handle 0 stands at 0, handle 1 at 4, handle 2 at 8.
        // If two shared a position, one of them would read the other's bytes.
        ASSERT_EQ(_llseek(files.back(), 4 * i, kSeekFromStart), 4 * i);
    }
    // With kMaxOpenFiles handles open the next open must fail. Closing one further down makes room
    // for exactly that open to succeed.
    EXPECT_EQ(_lopen(path.c_str(), kOpenForReading), kFileError);
    // Reads go in the opposite order to the seeks, so a handle that just followed the latest
    // position would return wrong bytes.
    for (int i = kMaxOpenFiles - 1; i >= 0; --i) {
        uint8_t bytes[4];
        ASSERT_EQ(_lread(files[i], bytes, 4), 4);
        EXPECT_TRUE(std::equal(bytes, bytes + 4, content.begin() + 4 * i)) << "handle " << i;
    }
    ASSERT_EQ(_lclose(files[100]), 0);
    files[100] = _lopen(path.c_str(), kOpenForReading);
    EXPECT_NE(files[100], kFileError);
    for (HFILE file : files) EXPECT_EQ(_lclose(file), 0);
}

// Threads each write, reread and close a file of their own many times while
// all of them also read one shared file; a stale handle must be refused even
// when its slot has been given to another thread.
TEST(FileCallsHandles, ThreadsOpenUseAndCloseConcurrently) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 150;
    const Bytes shared = PatternBytes(3 * kFileBufferBytes, 99);
    const std::string sharedPath = testing::WriteTemp("shared.bin", shared);
    std::vector<std::string> ownPaths;
    for (int t = 0; t < kThreads; ++t) ownPaths.push_back(testing::TempPath("own" + std::to_string(t) + ".bin"));

    // Each thread adds to its own element only, so the counts need no lock. The main thread reads
    // them after the joins.
    std::vector<int> faults(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Length and content both depend on the thread: thread 2 writes 5194 bytes with salt
            // 2. Bytes that ended up in another thread's file would therefore show.
            const Bytes own = PatternBytes(5000 + 97 * t, t);
            for (int round = 0; round < kRounds; ++round) {
                const HFILE mine = _lcreat(ownPaths[t].c_str(), 0);
                const HFILE common = _lopen(sharedPath.c_str(), kOpenForReading);
                if (mine == kFileError || common == kFileError) {
                    ++faults[t];
                    continue;
                }
                // The remainder is at most the shared size less 65, so the 64 bytes read from
                // there always lie inside the file and a short read is a fault.
                const int32_t at = (round * 4099 + t * 977) % static_cast<int32_t>(shared.size() - 64);
                uint8_t sharedBytes[64];
                // The conditions run from left to right and stop at the first failure. The seek of
                // the thread's own file comes last because the reread below has to start at 0.
                if (_lwrite(mine, own.data(), static_cast<int32_t>(own.size())) != static_cast<int32_t>(own.size()) ||
                    _llseek(common, at, kSeekFromStart) != at || _lread(common, sharedBytes, 64) != 64 ||
                    !std::equal(sharedBytes, sharedBytes + 64, shared.begin() + at) ||
                    _llseek(mine, 0, kSeekFromStart) != 0) {
                    ++faults[t];
                }
                Bytes back(own.size());
                // One byte per call makes thousands of handle lookups a round, while other threads
                // open and close theirs.
                for (auto& b : back) {
                    if (_lread(mine, &b, 1) != 1) ++faults[t];
                }
                if (back != own) ++faults[t];
                if (_lclose(common) != 0 || _lclose(mine) != 0) ++faults[t];
                uint8_t byte = 0;
                // By now another thread may have opened a file in either slot. The write matters
                // most: if it were accepted, it would change that thread's file, and the final
                // comparison below would show it.
                if (_lwrite(mine, &byte, 1) != kFileError || _lread(common, &byte, 1) != kFileError ||
                    _lclose(mine) != kFileError) {
                    ++faults[t];
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(faults[t], 0) << "thread " << t;
        EXPECT_EQ(testing::ReadBytes(ownPaths[t]), PatternBytes(5000 + 97 * t, t)) << "thread " << t;
    }
}

}  // namespace
}  // namespace quorlan

namespace quorlan {
namespace {

// The identity is returned after its handle is closed, so it has to stay meaningful without one.
// The check is an EXPECT because ASSERT returns without a value, which a function with a result
// can't do.
FileIdentity IdentityOf(const std::string& path) {
    FileIdentity identity;
    const HFILE file = _lopen(path.c_str(), kOpenForReading);
    EXPECT_EQ(IdentifyFile(file, &identity), 1);
    _lclose(file);
    return identity;
}

TEST(FileCallsIdentity, TellsFilesApartAndAFileFromItselfChanged) {
    const std::string path = testing::WriteTemp("identity.gif", PatternBytes(100));
    // Same length and same bytes as the first file, so an identity built from content or size
    // alone could not tell the two apart.
    const std::string other = testing::WriteTemp("other.gif", PatternBytes(100));
    const FileIdentity first = IdentityOf(path);
    EXPECT_TRUE(SameIdentity(first, IdentityOf(path)));
    EXPECT_FALSE(SameIdentity(first, IdentityOf(other)));
    testing::WriteBytes(path, PatternBytes(101));
    EXPECT_FALSE(SameIdentity(first, IdentityOf(path)));
    // Only reading handles tell it: a writing handle's file changes under it.
    for (const int32_t mode : {kOpenForWriting, kOpenForReadWrite}) {
        FileIdentity identity;
        const HFILE writing = _lopen(path.c_str(), mode);
        EXPECT_EQ(IdentifyFile(writing, &identity), 0) << mode;
        _lclose(writing);
        // The handle is closed now, and a closed handle gets the same answer, 0, as an open
        // writing one.
        EXPECT_EQ(IdentifyFile(writing, &identity), 0) << mode;
    }
}

// The path's identity is the one a handle opened on it takes, and it follows
// the path: another file renamed over it is another identity.
TEST(FileCallsIdentity, APathHasTheIdentityItsHandleTakes) {
    const std::string path = testing::WriteTemp("by-path.gif", PatternBytes(100));
    FileIdentity byPath;
    ASSERT_EQ(IdentifyPath(path.c_str(), &byPath), 1);
    EXPECT_TRUE(SameIdentity(byPath, IdentityOf(path)));
    const std::string other = testing::WriteTemp("by-path-other.gif", PatternBytes(100));
    // The rename replaces the file at the path with one of equal bytes. The path is unchanged, so
    // only the file behind it can make the identity differ.
    std::filesystem::rename(other, path);
    FileIdentity renamed;
    ASSERT_EQ(IdentifyPath(path.c_str(), &renamed), 1);
    EXPECT_FALSE(SameIdentity(byPath, renamed));
    EXPECT_TRUE(SameIdentity(renamed, IdentityOf(path)));
    FileIdentity none;
    EXPECT_EQ(IdentifyPath(testing::TempPath("no-such.gif").c_str(), &none), 0);
    EXPECT_EQ(IdentifyPath(testing::TempPath("").c_str(), &none), 0);  // the folder
}

// A whole read leaves the handle's position alone; a handle over the bytes
// it brought reads, seeks and identifies as the file's own handle does, and
// does not write.
TEST(FileCallsHeldBytes, AHandleOverAFilesBytesReadsAsTheFileDoes) {
    // A single byte, a small file, and one that is a byte longer than kFirstReadBytes.
    for (int size : {1, 700, kFirstReadBytes + 1}) {
        const Bytes bytes = PatternBytes(size, 3);
        const std::string path = testing::WriteTemp("held.gif", bytes);
        const HFILE file = _lopen(path.c_str(), kOpenForReading);
        uint8_t first = 0;
        // Moves the position to 1, so the check after the whole read can tell a position left
        // alone from one reset to 0 or moved to the end.
        ASSERT_EQ(_lread(file, &first, 1), 1);
        Bytes whole(size);
        EXPECT_EQ(ReadWholeFile(file, whole.data(), size), size) << size;
        EXPECT_EQ(whole, bytes) << size;
        EXPECT_EQ(_llseek(file, 0, kSeekFromCurrent), 1) << size;
        Bytes more(size + 1);
        // The size asked for must be the file's own. One byte more answers -1 and not a short
        // count.
        EXPECT_EQ(ReadWholeFile(file, more.data(), size + 1), -1) << size;
        FileIdentity identity;
        ASSERT_EQ(IdentifyFile(file, &identity), 1);
        _lclose(file);

        // The file's handle is already closed, so the held one works from the bytes and the
        // identity alone. The vector outlives the held handle, and the last check in the loop
        // shows that its bytes were not changed.
        const HFILE held = OpenHeldBytes(whole.data(), size, identity);
        ASSERT_NE(held, kFileError);
        FileIdentity heldIdentity;
        ASSERT_EQ(IdentifyFile(held, &heldIdentity), 1);
        EXPECT_TRUE(SameIdentity(heldIdentity, identity));
        EXPECT_EQ(ReadAll(held, size + 10), bytes) << size;
        EXPECT_EQ(_llseek(held, -1, kSeekFromEnd), size - 1) << size;
        // Parentheses matter here: Bytes(1, x) is one byte of value x, while braces would make two
        // bytes, 1 and x.
        EXPECT_EQ(ReadAll(held, 10), Bytes(1, bytes.back())) << size;
        EXPECT_EQ(_llseek(held, size + 5, kSeekFromStart), size + 5) << size;
        EXPECT_EQ(ReadAll(held, 10), Bytes()) << size;
        EXPECT_EQ(_lwrite(held, bytes.data(), 1), -1) << size;
        EXPECT_EQ(_lclose(held), 0) << size;
        EXPECT_EQ(_lread(held, &first, 1), -1) << size;
        EXPECT_EQ(whole, bytes) << size;
    }
    EXPECT_EQ(OpenHeldBytes(nullptr, 1, FileIdentity{}), kFileError);
}

}  // namespace
}  // namespace quorlan
