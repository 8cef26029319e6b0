// A context, a scripted picture and an output path for tests of the writing
// exports, with the recording reducer reset for each test.
#ifndef QUORLAN_TESTS_GIFWRITE_WRITERFIXTURE_H
#define QUORLAN_TESTS_GIFWRITE_WRITERFIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "api/Quorlan.h"
#include "context/ReadWriteContext.h"
#include "tests/doubles/HostDoubles.h"
#include "tests/doubles/RecordingReducer.h"
#include "tests/support/PictureRows.h"
#include "tests/support/TestFiles.h"

namespace quorlan::testing {

// 256 host entries of 4 bytes; entry i is (i, 255 - i, 7i, 0x99), so the
// dropped fourth byte shows if it leaks into a table.
Bytes HostPalette();
// The red, green, blue triples of HostPalette's first count entries.
Bytes HostTriples(int count);

// a followed by b.
Bytes Join(Bytes a, const Bytes& b);

// The slice bytes[offset, offset + count).
Bytes Slice(const Bytes& bytes, size_t offset, size_t count);

// Names the cases of a parameterised test by their name field.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

struct FrameArgs {
    int32_t useGlobalPalette = 1;
    int32_t left = 0;
    int32_t top = 0;
    int32_t delay = 0;
    int32_t transparentIndex = -1;
    int32_t paletteMode = kPaletteOptimised;
    const uint8_t* suppliedPalette = nullptr;
    ProgressObserver* progress = nullptr;
};

class WriterTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes source a palette picture of imageType holding indices (top row
    // first), with HostPalette as its palette.
    static void ShowIndices(ScriptedSource& source, int32_t imageType, int width, int height,
                            const std::vector<uint8_t>& indices);
    // Makes source a true-colour picture whose pixel (x, y from the top) has
    // red byte red[y * width + x].
    static void ShowRedBytes(ScriptedSource& source, int width, int height, const std::vector<uint8_t>& red);

    // Makes source a true-colour picture of side x side pixels of red byte
    // red, writes the header from it in paletteMode and one frame on the
    // global table, and gives the file as it then is.
    void StartTrueColourFile(int side, uint8_t red, int32_t paletteMode, Bytes* written);

    int32_t WriteHeader(ImageSource& source, int32_t writeLoopExtension = 0, int32_t loopCount = 0,
                        int32_t paletteMode = kPaletteOptimised);
    int32_t WriteFrame(ImageSource& source, const FrameArgs& args = FrameArgs());

    CallLog log;
    ScriptedSource source{log};
    ReadWriteContext* ctx = nullptr;
    std::string path;
    ReducerScript script;  // installed by SetUp; tests may change it and call ResetReducer again
    Bytes supplied;        // 256 entries for kPaletteSupplied
};

}  // namespace quorlan::testing

#endif
