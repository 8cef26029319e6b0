// A folder among the frames: which of its files are frames, and their order.
#include "cli/picture/FrameFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cli/picture/NaturalOrder.h"
#include "cli/support/CliError.h"
#include "tests/support/TestFiles.h"

namespace quorlan::cli {
namespace {

using quorlan::testing::TempPath;

TEST(FrameFolderTest, NaturalOrderComparesNumbersByValue) {
    // Each name comes before the next.
    const std::vector<std::vector<std::string>> orders = {
        {"frame1", "frame2", "frame9", "frame10", "frame11", "frame100"},
        {"a", "a0", "a1b", "a1c", "a2", "b"},
        {"f0.png", "f00.png", "f000.png", "f1.png"},  // equal by value: by their characters
        {"f01.png", "f1.png", "f2.png"},
        {"x9-y10", "x10-y2", "x10-y9", "x10-y10"},
        {"f99999999999999999999", "f100000000000000000000"},  // beyond 64 bits
        {"Frame10", "frame2"},                               // capitals first, as bytes go
        {"frame", "frame.png", "frame1"},
    };
    // Every pair is compared both ways, not just neighbours, and each name with itself, because a
    // sort needs an order that is consistent over all its items and never puts a name before
    // itself.
    for (const auto& order : orders) {
        for (size_t i = 0; i < order.size(); ++i) {
            EXPECT_FALSE(NaturalLess(order[i], order[i])) << order[i];
            for (size_t j = i + 1; j < order.size(); ++j) {
                EXPECT_TRUE(NaturalLess(order[i], order[j])) << order[i] << " before " << order[j];
                EXPECT_FALSE(NaturalLess(order[j], order[i])) << order[i] << " before " << order[j];
            }
        }
    }
}

// The single byte is no PNG or JPEG content, so these tests hold only while files are chosen by
// name.
void Touch(const std::string& path) { quorlan::testing::WriteBytes(path, {'x'}); }

TEST(FrameFolderTest, AFolderGivesItsPngAndJpegFilesInNaturalOrderInItsPlace) {
    const std::string folder = TempPath("frames");
    // A folder whose name ends like a frame's; it must not be taken for one.
    std::filesystem::create_directories(folder + "/sub.png");
    // Endings count in capitals too. Hidden files, other types and a .png that is not the last
    // ending are left out. frame2 occurs twice to fix the order of equal numbers: .jpeg comes
    // before .jpg, since e sorts before g.
    for (const char* name : {"frame10.png", "frame2.jpg", "frame1.PNG", "frame3.JPEG", "frame2.jpeg", "notes.txt",
                             "palette.gpl", ".hidden.png", "frame4.gif", "frame5.png.txt"}) {
        Touch(folder + "/" + name);
    }
    const std::string before = TempPath("before.png"), after = TempPath("after.jpg");
    // The folder's files take its place between the arguments around it, and only they are sorted:
    // after.jpg stays behind them though its name would sort first.
    EXPECT_EQ(ExpandFrameFolders({before, folder, after, "-"}),
              (std::vector<std::string>{before, folder + "/frame1.PNG", folder + "/frame2.jpeg",
                                        folder + "/frame2.jpg", folder + "/frame3.JPEG", folder + "/frame10.png",
                                        after, "-"}));
    // Files, missing ones too, stay as given: reading them says what is wrong.
    EXPECT_EQ(ExpandFrameFolders({TempPath("missing.png")}), (std::vector<std::string>{TempPath("missing.png")}));
}

TEST(FrameFolderTest, RefusesAFolderWithoutFrames) {
    const std::string empty = TempPath("empty");
    const std::string others = TempPath("others");
    std::filesystem::create_directories(empty);
    // Each thing in this folder is ruled out for its own reason: a directory, another ending, a
    // hidden name.
    std::filesystem::create_directories(others + "/inner.png");
    Touch(others + "/notes.txt");
    Touch(others + "/.hidden.jpg");
    for (const std::string& folder : {empty, others}) {
        try {
            ExpandFrameFolders({folder});
            // Reached only if nothing was thrown. The failure is not fatal, so the second folder
            // is still tried.
            ADD_FAILURE() << folder << " gave frames";
        } catch (const CliError& error) {
            EXPECT_EQ(std::string(error.what()),
                      folder + ": is a folder without PNG or JPEG files (.png, .jpg, .jpeg)");
        }
    }
}

}  // namespace
}  // namespace quorlan::cli
