// A context that read a file keeps a directory of where its images begin.
// Frames found through it, in any order, come out as a fresh context reads
// them, frame control facts included; and when the file changes between calls
// (replaced, rewritten, appended to, cut short, deleted) or another path is
// read, every frame must still come out as a fresh context reads it, the
// type and palette of the file as it is now included. Pixels asked for once
// the file changed after their frame was selected are refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "api/Quorlan.h"
#include "tests/doubles/HostDoubles.h"
#include "tests/support/GifBuilder.h"
#include "tests/support/ExportReading.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {
namespace {

// What differs between two readings of one frame; empty when nothing does.
std::string Difference(const DeliveredFrame& a, const DeliveredFrame& b) {
    if (a.headerResult != b.headerResult) return "frame header result";
    if (a.pixelResult != b.pixelResult) return "pixel result";
    if (a.left != b.left || a.top != b.top) return "position";
    if (a.transparentIndex != b.transparentIndex || a.delay != b.delay) return "graphic control";
    if (a.controlResult != b.controlResult || a.disposalMethod != b.disposalMethod ||
        a.transparencyFlag != b.transparencyFlag || a.hasControlExtension != b.hasControlExtension ||
        a.interlaced != b.interlaced)
        return "frame control facts";
    if (a.type != b.type || a.width != b.width || a.height != b.height) return "type or size";
    if (a.palette != b.palette) return "palette";
    if (a.rowNumbers != b.rowNumbers || a.rows != b.rows) return "rows";
    return "";
}

DeliveredFrame ReadFresh(const std::string& path, int32_t index) {
    DeliveredFile file = ReadThroughExports(path, [index](int32_t) { return std::vector<int32_t>{index}; });
    return file.frames.empty() ? DeliveredFrame() : file.frames.front();
}

// Images of three kinds, in the order given, on one screen with a global
// table of globalEntries; any order of as many images and any delay give a
// file of the same size. Image 1 has no local table and no graphic control
// extension: it goes out on the global table and reports what the one before
// it carried.
Bytes Images(const std::vector<int>& order, uint16_t delay = 10, int globalEntries = 4) {
    GifBuilder gif;
    gif.header().screen(8, 8, WithTable(globalEntries)).table(globalEntries).loop(0);
    for (int image : order) {
        switch (image) {
            case 0: gif.graphicControl(delay, 1).image(0, 0, 1, 1, WithTable(16)); break;
            case 1: gif.image(1, 1, 1, 1); break;
            default: gif.graphicControl(30, 3).image(2, 2, 1, 1, WithTable(2)); break;
        }
    }
    return gif.trailer().bytes();
}

Bytes ThreeImages(const std::vector<int>& order, uint16_t delay = 10) { return Images(order, delay); }

// Three images after a comment long enough that no context keeps the file
// in memory between calls: every call reads it from the system.
Bytes LongFile(const std::vector<int>& order) {
    GifBuilder gif;
    gif.header().screen(8, 8, WithTable(4)).table(4).extension(0xFE, std::string(1100 * 1000, 'c'));
    for (int image : order) gif.graphicControl(static_cast<uint16_t>(10 + image), 1).image(image, 0, 1, 1, WithTable(16));
    return gif.trailer().bytes();
}

// The same file with every colour of its 4-entry global table changed.
Bytes Recoloured(Bytes gif) {
    constexpr size_t kGlobalTableStart = 13;  // after the header and the screen descriptor
    for (size_t i = 0; i < 3 * 4; ++i) gif[kGlobalTableStart + i] ^= 0xFF;
    return gif;
}

// Another file renamed over path, as editors and downloaders replace a file.
std::string RenameOver(const std::string& path, const Bytes& bytes) {
    const std::string other = path + ".new";
    WriteBytes(other, bytes);
    std::filesystem::rename(other, path);
    return path;
}

// A picture to write: 24 x 16, 256 colours, its rows following variant.
struct Picture {
    explicit Picture(int variant) : source(log) {
        source.type = kImage256Colours;
        source.width = 24;
        source.height = 16;
        source.palette.assign(1024, 0);
        for (int i = 0; i < 1024; ++i) source.palette[i] = static_cast<uint8_t>(i * 7 + variant);
        source.rowBytes = [variant](int32_t row) {
            std::vector<uint8_t> bytes(24);
            for (int x = 0; x < 24; ++x) bytes[x] = static_cast<uint8_t>((x * variant + row * 3) & 0xFF);
            return bytes;
        };
    }
    CallLog log;
    ScriptedSource source;
};

bool AppendFrame(ReadWriteContext* writer, const std::string& path, int variant) {
    Picture picture(variant);
    return WriteAnimGIFframe(path.c_str(), &picture.source, variant % 2, variant, 0, 10 * variant, variant, 2,
                             picture.source.palette.data(), nullptr, writer) == 1;
}

struct ChangeCase {
    const char* name;
    // Makes the file at path, read then by the context under test.
    std::function<void(const std::string& path, ReadWriteContext* writer)> make;
    // Changes it; returns the path to read afterwards.
    std::function<std::string(const std::string& path, ReadWriteContext* writer)> change;
};

void MakeThreeImages(const std::string& path, ReadWriteContext*) { WriteBytes(path, ThreeImages({0, 1, 2})); }
void MakeFiveImages(const std::string& path, ReadWriteContext*) { WriteBytes(path, Images({0, 1, 2, 1, 0})); }

void WriteThreeFrames(const std::string& path, ReadWriteContext* writer) {
    Picture first(1);
    ASSERT_EQ(WriteFileHeader(path.c_str(), &first.source, 0, 2, first.source.palette.data(), 1, writer), 1);
    for (int variant = 1; variant <= 3; ++variant) ASSERT_TRUE(AppendFrame(writer, path, variant));
}

// Other files renamed over the file, and a frame appended to it. In each the
// first image keeps its size, so only the file's identity tells the change.
std::vector<ChangeCase> ReplacedOrAppended() {
    return {
        {"replaced by a file of the same size", MakeThreeImages,
         [](const std::string& path, ReadWriteContext*) { return RenameOver(path, ThreeImages({2, 0, 1})); }},
        {"replaced by a file of the same size on other colours", MakeThreeImages,
         [](const std::string& path, ReadWriteContext*) {
             return RenameOver(path, Recoloured(ThreeImages({2, 0, 1})));
         }},
        {"replaced by a file of five images on a 16-entry table", MakeThreeImages,
         [](const std::string& path, ReadWriteContext*) { return RenameOver(path, Images({1, 2, 0, 2, 1}, 20, 16)); }},
        {"replaced by a file of three images where there were five", MakeFiveImages,
         [](const std::string& path, ReadWriteContext*) { return RenameOver(path, Images({2, 1, 0}, 20, 16)); }},
        {"appended to by a writer on another context", WriteThreeFrames,
         [](const std::string& path, ReadWriteContext* writer) {
             EXPECT_TRUE(AppendFrame(writer, path, 4));
             return path;
         }},
    };
}

// Runs check on each case with a reading and a writing context of its own,
// which are ended afterwards, and the file removed.
void ForEachCase(const std::vector<ChangeCase>& cases,
                 const std::function<void(const ChangeCase& c, const std::string& path, ReadWriteContext* reader,
                                          ReadWriteContext* writer)>& check) {
    for (const ChangeCase& c : cases) {
        const std::string path = TempPath("changing.gif");
        ReadWriteContext* writer = initReadWrite();
        ReadWriteContext* reader = initReadWrite();
        ASSERT_NE(writer, nullptr);
        ASSERT_NE(reader, nullptr);
        c.make(path, writer);
        check(c, path, reader, writer);
        endReadWrite(reader);
        endReadWrite(writer);
        std::filesystem::remove(path);
    }
}

TEST(ChangedFile, EveryFrameReadsAsAFreshContextReadsIt) {
    std::vector<ChangeCase> cases = ReplacedOrAppended();
    cases.insert(cases.end(), {
        {"rewritten in place with the same size", MakeThreeImages,
         [](const std::string& path, ReadWriteContext*) {
             WriteBytes(path, ThreeImages({1, 2, 0}));
             return path;
         }},
        {"rewritten in place with other values at the same offsets", MakeThreeImages,
         [](const std::string& path, ReadWriteContext*) {
             WriteBytes(path, ThreeImages({0, 1, 2}, 55));
             return path;
         }},
        {"cut short inside its last image", MakeThreeImages,
         [](const std::string& path, ReadWriteContext*) {
             WriteBytes(path, Cut(ThreeImages({0, 1, 2}), 3));
             return path;
         }},
        {"deleted and written anew with the same size", MakeThreeImages,
         [](const std::string& path, ReadWriteContext*) {
             std::filesystem::remove(path);
             WriteBytes(path, ThreeImages({2, 1, 0}));
             return path;
         }},
        {"too long to keep in memory, rewritten in place with the same size",
         [](const std::string& path, ReadWriteContext*) { WriteBytes(path, LongFile({0, 1, 2})); },
         [](const std::string& path, ReadWriteContext*) {
             WriteBytes(path, LongFile({2, 0, 1}));
             return path;
         }},
        {"deleted", MakeThreeImages,
         [](const std::string& path, ReadWriteContext*) {
             std::filesystem::remove(path);
             return path;
         }},
        {"another path holding another file", MakeThreeImages,
         [](const std::string& path, ReadWriteContext*) {
             const std::string other = path + ".other.gif";
             WriteBytes(other, ThreeImages({2, 1, 0}));
             return other;
         }},
    });
    ForEachCase(cases, [](const ChangeCase& c, const std::string& path, ReadWriteContext* reader,
                          ReadWriteContext* writer) {
        const DeliveredFile before = ReadOnContext(reader, path, EveryFrame);
        ASSERT_GE(before.imageCount, 3) << c.name;
        for (const DeliveredFrame& frame : before.frames) ASSERT_EQ(frame.headerResult, 1) << c.name;
        const std::string changed = c.change(path, writer);
        // Out of order and past the end, as a host may ask.
        for (int32_t index : {2, 0, 1, 3, 4, 1}) {
            const DeliveredFrame stale = ReadFrameOnContext(reader, changed, index);
            EXPECT_EQ(Difference(stale, ReadFresh(changed, index)), "") << c.name << ", frame " << index;
        }
    });
}

// A frame selected, then the file changes before its pixels are asked for:
// no rows of another version go under the header the sink was given. The
// call fails before any host call, and the frame selected again reads as a
// fresh context reads it.
TEST(ChangedFile, PixelsOfAFrameSelectedBeforeTheFileChangedAreRefused) {
    ForEachCase(ReplacedOrAppended(), [](const ChangeCase& c, const std::string& path, ReadWriteContext* reader,
                                         ReadWriteContext* writer) {
        int32_t width = 0, height = 0, imageCount = 0, loopCount = 0;
        ASSERT_EQ(ReadFileHeader(path.c_str(), &width, &height, &imageCount, &loopCount, reader), 1) << c.name;
        CallLog log;
        RecordingSink sink(log);
        RecordingProgress progress(log);
        int32_t left = 0, top = 0, transparentIndex = 0, delay = 0;
        ASSERT_EQ(ReadFrameHeader(path.c_str(), 0, &sink, &left, &top, &transparentIndex, &delay, reader), 1)
            << c.name;
        const std::string changed = c.change(path, writer);
        log.clear();
        EXPECT_EQ(ReadAnimGIFframe(changed.c_str(), &sink, &progress, reader), 0) << c.name;
        EXPECT_EQ(Names(log), std::vector<std::string>()) << c.name;
        EXPECT_EQ(Difference(ReadFrameOnContext(reader, changed, 0), ReadFresh(changed, 0)), "") << c.name;
    });
}

// Writing a file header on a reading context replaces its type and palette
// with the written file's; the file read before, unchanged, must still read
// as a fresh context reads it, not under the written palette.
TEST(ChangedFile, AHeaderWrittenOnTheContextDoesNotServeTheFileReadBefore) {
    const std::string path = TempPath("read-then-written.gif");
    const std::string written = TempPath("written-on-the-reader.gif");
    WriteBytes(path, ThreeImages({1, 0, 2}));
    ReadWriteContext* ctx = initReadWrite();
    ASSERT_NE(ctx, nullptr);
    const DeliveredFile before = ReadOnContext(ctx, path, EveryFrame);
    ASSERT_GE(before.imageCount, 3);
    Picture picture(5);
    ASSERT_EQ(WriteFileHeader(written.c_str(), &picture.source, 0, 2, picture.source.palette.data(), 1, ctx), 1);
    for (int32_t index : {0, 2}) {
        EXPECT_EQ(Difference(ReadFrameOnContext(ctx, path, index), ReadFresh(path, index)), "") << "frame " << index;
    }
    endReadWrite(ctx);
    std::filesystem::remove(path);
    std::filesystem::remove(written);
}

// Animations with disposal methods, transparency, interlacing and local tables.
TEST(ChangedFile, FramesFoundThroughTheDirectoryInAnyOrderMatchAFreshRead) {
    for (const char* name : {"wuffs/muybridge.gif", "wuffs/animated-red-blue.gif", "gif-test-suite/dispose-keep.gif",
                             "gif-test-suite/dispose-restore-previous.gif", "gif-test-suite/animation.gif",
                             "gif-test-suite/disabled-transparent.gif", "gif-test-suite/interlace.gif"}) {
        const std::string path = CorpusPath(name);
        ReadWriteContext* ctx = initReadWrite();
        ASSERT_NE(ctx, nullptr);
        DeliveredFile file = ReadOnContext(ctx, path, [](int32_t) { return std::vector<int32_t>(); });
        ASSERT_GE(file.imageCount, 1) << name;
        std::vector<int32_t> order;
        for (int32_t i = file.imageCount; i >= 0; --i) order.push_back(i);  // from past the end backwards
        for (int32_t i = 0; i < file.imageCount; i += 2) order.push_back(i);
        for (int32_t index : order)
            EXPECT_EQ(Difference(ReadFrameOnContext(ctx, path, index), ReadFresh(path, index)), "")
                << name << ", frame " << index;
        endReadWrite(ctx);
    }
}

}  // namespace
}  // namespace quorlan::testing
