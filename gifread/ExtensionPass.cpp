#include "gifread/ExtensionPass.h"

#include "gifformat/GifLayout.h"

namespace quorlan {
namespace {

// An application extension after its label. The looping count is taken when
// the sub-blocks have the looping extension's sizes (LoopCountFromSubBlockSizes
// in gifformat/DeliberateBehaviours.h), and a size byte of 0 ends the
// extension (EmptyFirstSubBlockEnds).
Step ReadApplicationExtension(HFILE file, int32_t* loopCount) {
    uint8_t size = 0;
    Step step = ReadOne(file, &size);
    if (step != Step::kDone) return step;
    if (size == gif::kApplicationIdBytes) {
        if ((step = Move(file, gif::kApplicationIdBytes)) != Step::kDone) return step;
        if ((step = ReadOne(file, &size)) != Step::kDone) return step;
        if (size == gif::kLoopSubBlockBytes) {
            uint8_t count[2];
            if ((step = Move(file, 1)) != Step::kDone) return step;
            if ((step = ReadExactly(file, count, 2)) != Step::kDone) return step;
            *loopCount = gif::LittleEndian16(count);
            return SkipSubBlocks(file);
        }
    }
    if (size == 0) return Step::kDone;
    if ((step = Move(file, size)) != Step::kDone) return step;
    return SkipSubBlocks(file);
}

}  // namespace

Step PassOverExtensions(HFILE file, uint8_t* next, int32_t* loopCount) {
    for (;;) {
        Step step = ReadOne(file, next);
        if (step != Step::kDone || *next != gif::kExtensionIntroducer) return step;
        uint8_t label = 0;
        if ((step = ReadOne(file, &label)) != Step::kDone) return step;
        step = label == gif::kApplicationLabel && loopCount != nullptr ? ReadApplicationExtension(file, loopCount)
                                                                       : SkipSubBlocks(file);
        if (step != Step::kDone) return step;
    }
}

}  // namespace quorlan
