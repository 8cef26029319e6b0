// Every export call of a set of reading and writing sequences meets, in
// turn, each fault the world can hand it: each of its allocations failing,
// each of its opens, reads, seeks, writes, flushes and closes failing or
// coming up short, and the host cancelling at each row. In every case the call answers
// 0 where it cannot have done its work (where it may succeed, it does exactly
// what it does without the fault; only a read that brings less than asked,
// which looks like the end of the file, may change what it finds), leaves no
// file open and no reducer object alive (the leak checker of the sanitizer
// build sees the rest), leaves a file it appends to as it was, complete with
// every earlier frame, and leaves the context fit for the same call to
// succeed right after. A failed call keeps a reason (the one its fault
// makes, where only one can), a successful one none.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <ostream>
#include <set>

#include "tests/doubles/AllocationFaults.h"
#include "tests/doubles/FileFaults.h"
#include "tests/hardening/ExportSequences.h"
#include "tests/support/FaultSweep.h"

namespace quorlan::testing {
namespace {

constexpr int kFileCallKinds = static_cast<int>(FileCall::kFlush) + 1;

// The call under test without faults: its result, what it produced and how
// many calls of each kind it made.
struct CleanRun {
    int32_t result = 0;
    std::string outcome;
    int fileCalls[kFileCallKinds] = {};
    int allocations = 0;
};

// What a call can make of a fault.
enum class Outcome {
    kFailure,        // it cannot have done its work: 0
    kFailureOrSame,  // 0, or 1 having done exactly what it does without the fault
    kAnyResult,      // a read that brings less than asked looks like the end of the file: any result
};

struct Fault {
    const char* name;
    std::function<int(const CleanRun&)> count;  // calls of the kind in the clean run
    std::function<void(int n)> arm;             // the n-th call meets the fault
    Outcome outcome;
    std::set<int32_t> reasons;                  // what a failure may keep; empty: any reason
};

// A handle's buffer that cannot be taken fails the open; a reducer's own
// allocation fails the reducer.
const std::set<int32_t> kAllocationReasons = {kReadWriteOutOfMemory, kReadWriteCannotOpen, kReadWriteReducerFailed};

std::function<int(const CleanRun&)> Calls(FileCall kind) {
    return [kind](const CleanRun& run) { return run.fileCalls[static_cast<int>(kind)]; };
}

const std::vector<Fault>& Faults() {
    static const std::vector<Fault> faults = {
        {"allocation fails", [](const CleanRun& run) { return run.allocations; }, FailNthAllocation, Outcome::kFailure,
         kAllocationReasons},
        {"open fails", Calls(FileCall::kOpen), [](int n) { FailNth(FileCall::kOpen, n); }, Outcome::kFailure,
         {kReadWriteCannotOpen}},
        {"read fails", Calls(FileCall::kRead), [](int n) { FailNth(FileCall::kRead, n); }, Outcome::kFailureOrSame, {}},
        {"read meets the end", Calls(FileCall::kRead), [](int n) { ShortReadNth(n, 0); }, Outcome::kAnyResult, {}},
        {"read brings one byte", Calls(FileCall::kRead), [](int n) { ShortReadNth(n, 1); }, Outcome::kAnyResult, {}},
        {"seek fails", Calls(FileCall::kSeek), [](int n) { FailNth(FileCall::kSeek, n); }, Outcome::kFailureOrSame, {}},
        {"write fails", Calls(FileCall::kWrite), [](int n) { FailNth(FileCall::kWrite, n); }, Outcome::kFailure,
         {kReadWriteCannotWrite}},
        {"write stores nothing", Calls(FileCall::kWrite), [](int n) { ShortWriteNth(n, 0); }, Outcome::kFailure,
         {kReadWriteCannotWrite}},
        {"write stores one byte", Calls(FileCall::kWrite), [](int n) { ShortWriteNth(n, 1); }, Outcome::kFailureOrSame,
         {kReadWriteCannotWrite}},
        {"close fails", Calls(FileCall::kClose), [](int n) { FailNth(FileCall::kClose, n); }, Outcome::kFailureOrSame,
         {}},
        {"flush fails", Calls(FileCall::kFlush), [](int n) { FailNth(FileCall::kFlush, n); }, Outcome::kFailure,
         {kReadWriteCannotWrite}},
    };
    return faults;
}

void ResetFaults() {
    ResetFileFaults();
    FailNthAllocation(0);
}

CleanRun RunClean(ExportSequence& sequence) {
    CleanRun run;
    sequence.Prepare();
    ResetFaults();
    const int32_t allocationsBefore = AllocationsAsked();
    run.result = sequence.Call(nullptr);
    run.allocations = AllocationsAsked() - allocationsBefore;
    for (int kind = 0; kind < kFileCallKinds; ++kind) run.fileCalls[kind] = FileCallCount(static_cast<FileCall>(kind));
    run.outcome = sequence.Outcome();
    sequence.Finish();
    return run;
}

// After the call under test has run with a fault: what must hold, and the
// same call once more without one.
void CheckAfterCall(ExportSequence& sequence, const CleanRun& clean, int32_t result, Outcome outcome,
                    const std::set<int32_t>& reasons) {
    if (outcome == Outcome::kFailure) {
        EXPECT_EQ(result, 0);
    }
    const int32_t reason = sequence.Reason();
    if (result == 1) {
        EXPECT_EQ(reason, kReadWriteOk);
    } else {
        EXPECT_NE(reason, kReadWriteOk);
        EXPECT_TRUE(reasons.empty() || reasons.count(reason) == 1) << "reason " << reason;
    }
    if (outcome == Outcome::kFailureOrSame && result == 1) {
        EXPECT_TRUE(sequence.Outcome() == clean.outcome) << "a success that did something else";
    }
    if (result == 0) {
        sequence.CheckAfterFailure();
        EXPECT_EQ(sequence.Call(nullptr), clean.result) << "the call again, without the fault";
        EXPECT_TRUE(sequence.Outcome() == clean.outcome) << "the call again did something else";
    }
    sequence.Finish();
    EXPECT_EQ(OpenHandleCount(), 0);
}

struct SequenceCase {
    std::string name;
    std::function<std::unique_ptr<ExportSequence>()> make;
};

void PrintTo(const SequenceCase& sequenceCase, std::ostream* out) { *out << sequenceCase.name; }

std::string TestName(const std::string& text) {
    std::string name;
    for (char c : text) name += isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// The first frames of corpus files with 1, 4 and 8 bits per pixel, local
// tables without a global one, an interlaced frame and graphic controls.
std::vector<SequenceCase> ReadingCases() {
    static const struct {
        const char* file;
        int32_t frames;
    } kFiles[] = {
        {"gif-test-suite/animation.gif", 2},      {"gif-test-suite/depth4.gif", 1},
        {"gif-test-suite/high-color.gif", 2},     {"wuffs/animated-red-blue.gif", 2},
        {"wuffs/hippopotamus.interlaced.gif", 1}, {"wuffs/artificial-gif/transparent-index.gif", 2},
    };
    std::vector<SequenceCase> cases;
    for (const auto& file : kFiles) {
        const std::string path = CorpusPath(file.file);
        const std::string name = TestName(file.file);
        cases.push_back({name + "_FileHeader", [path] { return ReadingSequence(path, ReadStage::kFileHeader, 0); }});
        for (int32_t frame = 0; frame < file.frames; ++frame) {
            const std::string suffix = std::to_string(frame);
            cases.push_back({name + "_FrameHeader" + suffix,
                             [path, frame] { return ReadingSequence(path, ReadStage::kFrameHeader, frame); }});
            cases.push_back({name + "_Pixels" + suffix,
                             [path, frame] { return ReadingSequence(path, ReadStage::kPixels, frame); }});
        }
    }
    return cases;
}

std::vector<SequenceCase> WritingCases() {
    std::vector<SequenceCase> cases;
    for (const FileRecipe& recipe : WritingRecipes()) {
        for (int32_t frame = 0; frame <= static_cast<int32_t>(recipe.frames.size()); ++frame) {
            const std::string which = frame == 0 ? "Header" : "Frame" + std::to_string(frame);
            cases.push_back(
                {TestName(recipe.name) + "_" + which, [recipe, frame] { return WritingSequence(recipe, frame); }});
        }
    }
    return cases;
}

class FaultInjection : public ::testing::TestWithParam<SequenceCase> {
protected:
    void TearDown() override {
        ResetFaults();
        int cases = 0;
        for (const auto& [kind, count] : cases_) {
            std::cout << count << " cases survived: " << kind << "\n";
            cases += count;
        }
        RecordProperty("cases", cases);
    }

    std::map<std::string, int> cases_;  // by the fault met
};

TEST_P(FaultInjection, EveryFaultInTurn) {
    const std::unique_ptr<ExportSequence> sequence = GetParam().make();
    const CleanRun clean = RunClean(*sequence);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(clean.result, 1) << sequence->Name();
    for (const Fault& fault : Faults()) {
        SCOPED_TRACE(sequence->Name() + ": " + fault.name);
        SweepFaults(
            [&](FaultAttempt& turn) {
                sequence->Prepare();
                ResetFaults();
                fault.arm(turn.n);
                const int32_t result = sequence->Call(nullptr);
                ResetFaults();
                CheckAfterCall(*sequence, clean, result, fault.outcome, fault.reasons);
                if (!HasFailure()) ++cases_[fault.name];
            },
            fault.count(clean));
        if (HasFailure()) return;
    }
}

TEST_P(FaultInjection, CancelledAtEveryRow) {
    const std::unique_ptr<ExportSequence> sequence = GetParam().make();
    const CleanRun clean = RunClean(*sequence);
    ASSERT_EQ(clean.result, 1) << sequence->Name();
    sequence->Prepare();
    const int32_t rows = sequence->Rows();
    sequence->Finish();
    for (int32_t row = 0; row < rows; ++row) {
        SCOPED_TRACE(sequence->Name() + ": cancelled at row " + std::to_string(row));
        sequence->Prepare();
        CallLog log;
        RecordingProgress progress(log, row);
        const int32_t result = sequence->Call(&progress);
        ASSERT_EQ(log.size(), static_cast<size_t>(row) + 3);
        EXPECT_EQ(log.front().name, "Begin");
        EXPECT_EQ(log[row + 1], (HostCall{"Step", {row, rows}}));
        EXPECT_EQ(log.back().name, "End");
        CheckAfterCall(*sequence, clean, result, Outcome::kFailure, {kReadWriteHostRefused});
        if (HasFailure()) return;
        ++cases_["cancelled at a row"];
    }
}

INSTANTIATE_TEST_SUITE_P(Reading, FaultInjection, ::testing::ValuesIn(ReadingCases()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Writing, FaultInjection, ::testing::ValuesIn(WritingCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quorlan::testing
