// A fixture for the export tests: the reducer and file doubles reset, then a
// context from initReadWrite, ended with endReadWrite when the test ends.
#ifndef QUORLAN_TESTS_API_EXPORTCONTEXTTEST_H
#define QUORLAN_TESTS_API_EXPORTCONTEXTTEST_H

#include <gtest/gtest.h>

#include "api/Quorlan.h"
#include "tests/doubles/FileFaults.h"
#include "tests/doubles/RecordingReducer.h"

namespace quorlan::testing {

class ExportContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetReducer();
        ResetFileFaults();
        ctx = initReadWrite();
        ASSERT_NE(ctx, nullptr);
    }
    void TearDown() override { endReadWrite(ctx); }

    ReadWriteContext* ctx = nullptr;
};

}  // namespace quorlan::testing

#endif
