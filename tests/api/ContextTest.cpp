// The context's lifecycle and the boundary's answer to a missing context.
#include <gtest/gtest.h>

#include "api/Quorlan.h"
#include "context/ReadWriteContext.h"
#include "tests/doubles/HostDoubles.h"
#include "tests/doubles/RecordingReducer.h"

namespace quorlan::testing {
namespace {

// Checks the context exports against a recording reducer, whose call log, injected failures and
// live-object counts all tests share, so each test that looks at the reducer begins with
// ResetReducer. initReadWrite makes a workspace with operations 1 and 2, and endReadWrite releases
// it with 4 and 3, then a stored colour map with 12. The logs prove the order, and the live counts
// prove that nothing leaks.
TEST(Context, MadeAndDestroyedWithWorkspaceOperationsInOrder) {
    ResetReducer();
    ReadWriteContext* ctx = initReadWrite();
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ReducerOps(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(ctx->colourMap, 0u);
    EXPECT_EQ(ctx->histogram, reinterpret_cast<void*>(ctx->histogramHandle));  // the double's address is its handle
    // Copied now, because the context is gone once endReadWrite returns and the handle is still
    // needed to check the arguments of operations 4 and 3.
    ReducerHandle workspace = ctx->histogramHandle;
    endReadWrite(ctx);
    EXPECT_EQ(ReducerOps(), (std::vector<int32_t>{1, 2, 4, 3}));
    EXPECT_EQ(ReducerCalls()[2].args, (std::vector<int64_t>{static_cast<int64_t>(workspace)}));
    EXPECT_EQ(ReducerCalls()[3].args, (std::vector<int64_t>{static_cast<int64_t>(workspace)}));
    EXPECT_EQ(LiveWorkspaces(), 0);
}

TEST(Context, NotMadeWhenTheReducerMakesNoWorkspace) {
    const struct {
        int32_t failingOp;
        // When operation 1 fails there is nothing to release, so the log stops at 1. When 2 fails
        // the workspace already exists, so 4 and 3 must follow although the caller gets nullptr.
        std::vector<int32_t> ops;  // a workspace made is destroyed again
    } cases[] = {{1, {1}}, {2, {1, 2, 4, 3}}};
    for (const auto& c : cases) {
        ResetReducer();
        FailReducerOp(c.failingOp);
        EXPECT_EQ(initReadWrite(), nullptr) << "operation " << c.failingOp;
        EXPECT_EQ(ReducerOps(), c.ops) << "operation " << c.failingOp;
        EXPECT_EQ(LiveWorkspaces(), 0) << "operation " << c.failingOp;
    }
}

TEST(Context, StoredColourMapIsReleasedLast) {
    ResetReducer();
    ReadWriteContext* ctx = initReadWrite();
    ASSERT_NE(ctx, nullptr);
    LogicalPalette palette{};
    // Storing the handle hands the map to the context: endReadWrite releases it, and the test
    // never does so itself.
    ctx->colourMap = ColourReducerOp10(1, 16, 15, 0, &palette, 0, 0, 0, 9, 0);
    ReducerHandle map = ctx->colourMap;
    endReadWrite(ctx);
    EXPECT_EQ(ReducerOps(), (std::vector<int32_t>{1, 2, 10, 4, 3, 12}));
    EXPECT_EQ(ReducerCalls().back().args, (std::vector<int64_t>{static_cast<int64_t>(map)}));
    EXPECT_EQ(LiveMaps(), 0);
}

TEST(Context, StartsWithZeroedPaletteBuffer) {
    ResetReducer();
    ReadWriteContext* ctx = initReadWrite();
    ASSERT_NE(ctx, nullptr);
    for (int i = 0; i < kContextPaletteBytes; ++i) ASSERT_EQ(ctx->palette[i], 0) << i;
    EXPECT_EQ(ctx->paletteBytes, 0);
    endReadWrite(ctx);
}

TEST(Context, NullDestroysNothing) {
    ResetReducer();
    endReadWrite(nullptr);
    EXPECT_TRUE(ReducerOps().empty());
}

TEST(Context, FileExportsRefuseANullContextWithoutTouchingOutputs) {
    // Sink and source share this log, so its being empty at the end proves that no export called
    // back before refusing.
    CallLog log;
    RecordingSink sink(log);
    ScriptedSource source(log);
    int32_t a = 7, b = 7, c = 7, d = 7;
    uint8_t palette[1024] = {};
    EXPECT_EQ(ReadFileHeader("x.gif", &a, &b, &c, &d, nullptr), 0);
    EXPECT_EQ(ReadFrameHeader("x.gif", 0, &sink, &a, &b, &c, &d, nullptr), 0);
    EXPECT_EQ(ReadAnimGIFframe("x.gif", &sink, nullptr, nullptr), 0);
    EXPECT_EQ(WriteFileHeader("x.gif", &source, 0, 0, palette, 1, nullptr), 0);
    EXPECT_EQ(WriteAnimGIFframe("x.gif", &source, 1, 0, 0, 0, -1, 0, palette, nullptr, nullptr), 0);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(c, 7);
    EXPECT_EQ(d, 7);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace quorlan::testing
