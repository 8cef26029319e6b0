/*
 * Checks a finished run against the expected refusal, and takes a second snapshot of its folder to
 * compare with the earlier one.
 */
#include "tests/cli/support/OneLineRefusal.h"

#include <gtest/gtest.h>

#include "tests/cli/support/FolderNames.h"

namespace quorlan::testing {

void ExpectRefusedInOneLine(const QuorlanResult& run, int status, const std::string& problem,
                            const std::string& folder, const std::map<std::string, Bytes>& before) {
    EXPECT_EQ(run.status, status);
    EXPECT_EQ(run.err, "quorlan: " + Replace(problem, "{D}", folder) + "\n");
    EXPECT_EQ(run.out, "");
    // Compared inside EXPECT_TRUE, so a failure prints this message and not the files' contents.
    EXPECT_TRUE(Snapshot(folder) == before) << "files were written, removed or changed";
}

}  // namespace quorlan::testing
