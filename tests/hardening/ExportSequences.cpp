/*
 * Drives the export calls through repeatable sequences, so that a test can break one call and
 * compare what follows with an undisturbed run. Prepare resets the reducer double, makes a context
 * and runs the earlier calls; Call then makes the call under test, and may be made again on the
 * same context after a failure. Outcome turns the result into text, and Finish ends the context
 * they all share through ctx_. Outcome and the failure checks therefore belong between Call and
 * Finish. All input bytes follow from fixed variants, which makes two runs comparable byte for
 * byte.
 */
#include "tests/hardening/ExportSequences.h"

#include <gtest/gtest.h>

#include <cstring>

#include "context/ReadWriteContext.h"
#include "tests/gifwrite/ReadBack.h"
#include "tests/support/ScrambledBytes.h"

namespace quorlan::testing {
namespace {

constexpr int32_t kPaletteBytes = 1024;
constexpr int32_t kLoopCount = 3;

// The space after each number keeps different lists apart: 1, 23 gives "1 23 " and 12, 3 gives "12
// 3 ".
void Append(std::string& text, const int32_t* values, int count) {
    for (int i = 0; i < count; ++i) text += std::to_string(values[i]) + " ";
}

class Reading : public ExportSequence {
public:
    Reading(const std::string& path, ReadStage stage, int32_t frame) : path_(path), stage_(stage), frame_(frame) {}

    // Each stage needs the ones before it on the same context: kFrameHeader reads the file header
    // first, kPixels the file header and then the frame header. A failed ASSERT leaves only this
    // function, so callers must look for failures themselves.
    void Prepare() override {
        ResetReducer();
        // Overwrites ctx_ without ending the old context, so Finish must run between two Prepare
        // calls.
        ctx_ = initReadWrite();
        ASSERT_NE(ctx_, nullptr);
        int32_t outputs[4];
        if (stage_ != ReadStage::kFileHeader) {
            ASSERT_EQ(ReadFileHeader(path_.c_str(), &outputs[0], &outputs[1], &outputs[2], &outputs[3], ctx_), 1);
        }
        if (stage_ == ReadStage::kPixels) {
            ASSERT_EQ(ReadFrameHeader(path_.c_str(), frame_, &sink_, &outputs[0], &outputs[1], &outputs[2], &outputs[3],
                                      ctx_),
                      1);
        }
    }

    int32_t Call(ProgressObserver* progress) override {
        // Drops what Prepare or an earlier Call recorded, so that a repeated call is compared on
        // its own output. The sink's other fields stay, because at kPixels Rows still needs the
        // height from Prepare's frame header.
        log_.clear();
        sink_.rows.clear();
        sink_.rowNumbers.clear();
        // An output that a failing call never sets then reads as 0, not as a value left by the
        // call before.
        std::memset(outputs_, 0, sizeof outputs_);
        switch (stage_) {
            case ReadStage::kFileHeader:
                return ReadFileHeader(path_.c_str(), &outputs_[0], &outputs_[1], &outputs_[2], &outputs_[3], ctx_);
            case ReadStage::kFrameHeader:
                return ReadFrameHeader(path_.c_str(), frame_, &sink_, &outputs_[0], &outputs_[1], &outputs_[2],
                                       &outputs_[3], ctx_);
            case ReadStage::kPixels:
                return ReadAnimGIFframe(path_.c_str(), &sink_, progress, ctx_);
        }
        // Reached only with a stage_ outside the enumerators; -1 is neither the success nor the
        // failure result the tests expect.
        return -1;
    }

    std::string Outcome() const override {
        std::string text;
        Append(text, outputs_, 4);
        for (const HostCall& call : log_) text += Describe(call);
        text.append(sink_.palette.begin(), sink_.palette.end());
        for (const auto& row : sink_.rows) text.append(row.begin(), row.end());
        // The file header call has no sink, so the type and palette it leaves are taken from the
        // context itself, which must still be alive here.
        if (stage_ == ReadStage::kFileHeader) {
            Append(text, &ctx_->imageType, 1);
            text.append(ctx_->palette, ctx_->palette + ctx_->paletteBytes);
        }
        return text;
    }

    // At kPixels the height is known only once Prepare has selected the frame.
    int32_t Rows() const override { return stage_ == ReadStage::kPixels ? sink_.height : 0; }

    std::string Name() const override {
        // Indexed by stage_, so the order must match the enumerators of ReadStage.
        static const char* const kStages[] = {"ReadFileHeader", "ReadFrameHeader", "ReadAnimGIFframe"};
        return kStages[static_cast<int>(stage_)] + (" of frame " + std::to_string(frame_));
    }

private:
    std::string path_;
    ReadStage stage_;
    int32_t frame_;
    CallLog log_;
    // Constructed from log_, which must therefore stay declared before it.
    RecordingSink sink_{log_};
    int32_t outputs_[4] = {};
};

// Bytes that look random, the same for the same variant.
std::vector<uint8_t> Pattern(uint32_t variant, size_t count) { return ScrambledBytes(variant * 2654435761u + 1, count); }

// Bytes a host row of this type and width holds.
size_t RowBytes(int32_t type, int32_t width) {
    // Packed rows round up to whole bytes: 13 pixels in two colours take 20 / 8 = 2 bytes, 9 in
    // sixteen colours take 10 / 2 = 5.
    if (type == kImageTwoColours) return (width + 7) / 8;
    if (type == kImageSixteenColours) return (width + 1) / 2;
    return static_cast<size_t>(width) * (type == kImageTrueColour ? 3 : 1);
}

ReducerScript Script() {
    ReducerScript script;
    // 40 entries keep 6 * i within a byte: the last is 234, with 21 beside it.
    for (int i = 0; i < 40; ++i)
        script.derived.push_back({static_cast<uint8_t>(6 * i), static_cast<uint8_t>(255 - 6 * i), 7, 0});
    for (int i = 0; i < kReducerFixedPaletteColours; ++i)
        script.fixed.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i * 7), 0});
    return script;
}

class Writing : public ExportSequence {
public:
    Writing(const FileRecipe& recipe, int32_t frame)
        : recipe_(recipe),
          frame_(frame),
          path_(TempPath(recipe.name + ".gif")),
          supplied_(Pattern(99, kPaletteBytes)) {}

    // For frame 3 this writes the header and frames 1 and 2, then keeps the file's bytes for
    // CheckAfterFailure. For the header case nothing is written, and before_ goes unused.
    void Prepare() override {
        ResetReducer(Script());
        ctx_ = initReadWrite();
        ASSERT_NE(ctx_, nullptr);
        if (frame_ >= 1) {
            ASSERT_EQ(WriteHeader(), 1);
        }
        for (int32_t i = 1; i < frame_; ++i) ASSERT_EQ(WriteFrame(i, nullptr), 1) << "frame " << i;
        before_ = ReadBytes(path_);
    }

    int32_t Call(ProgressObserver* progress) override {
        return frame_ == 0 ? WriteHeader() : WriteFrame(frame_, progress);
    }

    std::string Outcome() const override {
        const Bytes bytes = ReadBytes(path_);
        return std::string(bytes.begin(), bytes.end());
    }

    // With frame 1 under test the file holds a header and no image yet, so only its bytes are
    // compared. From frame 2 on it must also decode, to frame_ - 1 images.
    void CheckAfterFailure() const override {
        if (frame_ == 0) return;
        EXPECT_TRUE(ReadBytes(path_) == before_) << "the file changed";
        if (frame_ == 1) return;
        const DecodedGif gif = ReadBack(path_);
        EXPECT_TRUE(gif.ok) << "read-back error " << gif.error;
        EXPECT_EQ(gif.frames.size(), static_cast<size_t>(frame_ - 1));
    }

    int32_t Rows() const override { return frame_ == 0 ? 0 : recipe_.frames[frame_ - 1].height; }

    std::string Name() const override {
        return recipe_.name + (frame_ == 0 ? ": WriteFileHeader" : ": WriteAnimGIFframe " + std::to_string(frame_));
    }

private:
    ScriptedSource Picture(int32_t type, int32_t width, int32_t height, uint32_t variant) {
        ScriptedSource source(log_);
        source.type = type;
        source.width = width;
        source.height = height;
        source.palette = Pattern(variant, kPaletteBytes);
        const size_t rowBytes = RowBytes(type, width);
        // Captures by value because the source outlives this function. Row 5 of frame 2 uses
        // pattern 2005; heights below 1000 keep the frames' patterns apart.
        source.rowBytes = [variant, rowBytes](int32_t hostRow) { return Pattern(variant * 1000 + hostRow, rowBytes); };
        return source;
    }

    // Uses variant 0, which no frame shares, since frames count from 1.
    int32_t WriteHeader() {
        const HeaderRecipe& header = recipe_.header;
        ScriptedSource source = Picture(header.type, header.width, header.height, 0);
        return WriteFileHeader(path_.c_str(), &source, kLoopCount, header.paletteMode, supplied_.data(),
                               header.writeLoopExtension, ctx_);
    }

    int32_t WriteFrame(int32_t number, ProgressObserver* progress) {
        const FrameRecipe& frame = recipe_.frames[number - 1];
        ScriptedSource source = Picture(frame.type, frame.width, frame.height, number);
        return AppendFrame(path_, &source, frame.call, supplied_.data(), progress, ctx_);
    }

    FileRecipe recipe_;
    int32_t frame_;
    std::string path_;
    std::vector<uint8_t> supplied_;
    CallLog log_;
    Bytes before_;
};

}  // namespace

// The live counts mean something only after the context has ended. Reason and Outcome must be
// asked for earlier, as ctx_ is null from here on.
void ExportSequence::Finish() {
    endReadWrite(ctx_);
    ctx_ = nullptr;
    EXPECT_EQ(LiveWorkspaces(), 0);
    EXPECT_EQ(LiveMaps(), 0);
}

std::unique_ptr<ExportSequence> ReadingSequence(const std::string& path, ReadStage stage, int32_t frame) {
    return std::make_unique<Reading>(path, stage, frame);
}

std::unique_ptr<ExportSequence> WritingSequence(const FileRecipe& recipe, int32_t frame) {
    return std::make_unique<Writing>(recipe, frame);
}

// Every call listed must succeed without faults, since Prepare and the clean run assert it. Names
// must stay distinct even with punctuation turned into underscores, because they become test
// names. Widths such as 13 and 9 leave the last packed byte of a row partly used.
std::vector<FileRecipe> WritingRecipes() {
    constexpr int32_t kGlobal = 1;
    constexpr int32_t kLocal = 0;
    constexpr int32_t kNone = -1;
    return {
        {"two-colours",
         {kImageTwoColours, 13, 6, kPaletteOptimised, 1},
         {{kImageTwoColours, 13, 6, {kGlobal, 0, 0, 10, kNone, 0}},
          {kImageTwoColours, 8, 3, {kLocal, 2, 1, 20, 1, 0}}}},
        {"sixteen-colours",
         {kImageSixteenColours, 9, 7, kPaletteOptimised, 0},
         {{kImageSixteenColours, 9, 7, {kLocal, 0, 0, 5, 3, 0}},
          {kImageSixteenColours, 5, 7, {kGlobal, 4, 0, 300, 256, 0}}}},
        // Its first frame is large enough for the string table to fill and
        // for its codes to take many sub-blocks.
        {"256-colours",
         {kImage256Colours, 120, 80, kPaletteOptimised, 1},
         {{kImage256Colours, 120, 80, {kGlobal, 0, 0, 0, 0, 0}},
          {kImage256Colours, 17, 9, {kLocal, 3, 5, 7, 255, 0}},
          {kImage256Colours, 120, 1, {kGlobal, 0, 79, 65535, kNone, 0}}}},
        {"256-colours-other-kind",
         {kImage256ColoursOtherKind, 20, 20, kPaletteOptimised, 0},
         {{kImage256ColoursOtherKind, 20, 20, {kGlobal, 0, 0, 4, 9, 0}}}},
        {"true-colour-optimised",
         {kImageTrueColour, 24, 10, kPaletteOptimised, 1},
         {{kImageTrueColour, 24, 10, {kGlobal, 0, 0, 8, kNone, 0}},
          {kImageTrueColour, 12, 10, {kLocal, 6, 0, 8, kNone, kPaletteFixed}},
          {kImageTrueColour, 24, 4, {kLocal, 0, 3, 8, 17, kPaletteSupplied}},
          {kImageTrueColour, 20, 3, {kLocal, 1, 1, 8, kNone, kPaletteOptimised}}}},
        {"true-colour-fixed",
         {kImageTrueColour, 16, 5, kPaletteFixed, 0},
         {{kImageTrueColour, 16, 5, {kGlobal, 0, 0, 2, kNone, 0}}}},
        {"true-colour-supplied",
         {kImageTrueColour, 16, 5, kPaletteSupplied, 1},
         {{kImageTrueColour, 16, 5, {kGlobal, 0, 0, 2, 4, 0}}}},
    };
}

}  // namespace quorlan::testing
