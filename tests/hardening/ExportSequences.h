// Sequences of export calls on one context, as a host makes them, of which
// one call, the call under test, is to meet a fault. A sequence can be run
// again and again: Prepare starts it afresh each time.
#ifndef QUORLAN_TESTS_HARDENING_EXPORTSEQUENCES_H
#define QUORLAN_TESTS_HARDENING_EXPORTSEQUENCES_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/Quorlan.h"
#include "tests/doubles/HostDoubles.h"
#include "tests/doubles/RecordingReducer.h"
#include "tests/support/FrameCall.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {

class ExportSequence {
public:
    virtual ~ExportSequence() = default;
    // Makes a context and makes the calls before the call under test, which
    // must all succeed (checked with gtest assertions).
    virtual void Prepare() = 0;
    // The call under test; progress is given to the frame calls only.
    virtual int32_t Call(ProgressObserver* progress) = 0;
    // All the call produced, as text to compare: the outputs and what the
    // sink received for reading, the file for writing.
    virtual std::string Outcome() const = 0;
    // What must hold after the call failed: for a frame written, the file as
    // it was before the call, a complete GIF with all the earlier frames.
    virtual void CheckAfterFailure() const {}
    // The rows the call passes to its progress observer; 0 for calls that
    // take none.
    virtual int32_t Rows() const = 0;
    // Destroys the context, which must leave no reducer object alive.
    void Finish();
    // The reason the context keeps for the call under test.
    int32_t Reason() const { return GetReadWriteError(ctx_); }
    virtual std::string Name() const = 0;

protected:
    ReadWriteContext* ctx_ = nullptr;
};

enum class ReadStage { kFileHeader, kFrameHeader, kPixels };

// The reading exports on a file, up to the stage under test, for one frame.
std::unique_ptr<ExportSequence> ReadingSequence(const std::string& path, ReadStage stage, int32_t frame);

// A frame to append: the host picture and the call's other arguments.
struct FrameRecipe {
    int32_t type;
    int32_t width;
    int32_t height;
    FrameCall call;
};

// The header's picture and the call's other arguments.
struct HeaderRecipe {
    int32_t type;
    int32_t width;
    int32_t height;
    int32_t paletteMode;
    int32_t writeLoopExtension;
};

// A file to write: the header, then the frames.
struct FileRecipe {
    std::string name;
    HeaderRecipe header;
    std::vector<FrameRecipe> frames;
};

// Writes the file of recipe; the call under test is the header (frame 0) or
// frame number `frame` (from 1), after all the calls before it.
std::unique_ptr<ExportSequence> WritingSequence(const FileRecipe& recipe, int32_t frame);

// Small files that between them write every image type, both kinds of
// colour table, every palette mode, positions, delays and transparency.
std::vector<FileRecipe> WritingRecipes();

}  // namespace quorlan::testing

#endif
