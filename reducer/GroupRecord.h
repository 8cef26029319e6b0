// The 28-byte record that operation 6 writes for each group and operation 7
// reads back: a box of colour levels and its volume.
#ifndef QUORLAN_REDUCER_GROUPRECORD_H
#define QUORLAN_REDUCER_GROUPRECORD_H

#include <cstdint>

#include "host/ColourReducer.h"

namespace quorlan::reducer {

struct GroupRecord {
    int32_t redLow, redHigh;  // inclusive level bounds
    int32_t greenLow, greenHigh;
    int32_t blueLow, blueHigh;
    int32_t volume;  // colour levels inside the box
};
static_assert(sizeof(GroupRecord) == kReducerGroupRecordBytes, "a group record is 28 bytes");

}  // namespace quorlan::reducer

#endif
