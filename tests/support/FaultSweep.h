// One fault at every place an operation can meet it: the n-th file call or
// allocation made to fail, for n = 1, 2, ..., each time checking what the
// failure left behind.
#ifndef QUORLAN_TESTS_SUPPORT_FAULTSWEEP_H
#define QUORLAN_TESTS_SUPPORT_FAULTSWEEP_H

#include <gtest/gtest.h>

#include <string>

namespace quorlan::testing {

// One turn of a sweep: the attempt arms fault n, runs the operation, checks
// what it left, and clears `reached` when the operation finished before it.
struct FaultAttempt {
    int n;
    bool reached = true;
};

// A sweep that goes on until the operation runs clean.
constexpr int kUntilClean = -1;

// Runs attempt(FaultAttempt&) for n = 1, 2, .... Until clean, the sweep
// ends after the first n the operation finished before reaching; with the
// count of a clean run, every n up to it must be reached. The sweep stops at
// the first n whose checks fail, so one fault reports once rather than for
// every later n.
template <typename Attempt>
void SweepFaults(Attempt&& attempt, int count = kUntilClean) {
    // An operation that never runs clean would keep the sweep going forever.
    constexpr int kMostFaults = 100000;
    const bool failedBefore = ::testing::Test::HasFailure();
    const int last = count == kUntilClean ? kMostFaults : count;
    for (int n = 1; n <= last; ++n) {
        SCOPED_TRACE("fault " + std::to_string(n));
        FaultAttempt turn{n};
        attempt(turn);
        if (count != kUntilClean) {
            EXPECT_TRUE(turn.reached) << "the operation finished before the fault";
        }
        if (!failedBefore && ::testing::Test::HasFailure()) return;
        if (count == kUntilClean && !turn.reached) return;
    }
    if (count == kUntilClean) ADD_FAILURE() << "still meeting faults after " << kMostFaults;
}

}  // namespace quorlan::testing

#endif
