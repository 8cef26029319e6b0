// A fixture for the reader tests: a fresh context per test, made after the
// reducer and file doubles are reset, and destroyed when the test ends.
#ifndef QUORLAN_TESTS_GIFREAD_CONTEXTTEST_H
#define QUORLAN_TESTS_GIFREAD_CONTEXTTEST_H

#include <gtest/gtest.h>

#include "context/ReadWriteContext.h"
#include "tests/doubles/FileFaults.h"
#include "tests/doubles/RecordingReducer.h"

namespace quorlan::testing {

class ContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetReducer();
        ResetFileFaults();
        ctx_ = CreateContext();
        ASSERT_NE(ctx_, nullptr);
    }
    void TearDown() override { DestroyContext(ctx_); }

    ReadWriteContext* ctx_ = nullptr;
};

}  // namespace quorlan::testing

#endif
