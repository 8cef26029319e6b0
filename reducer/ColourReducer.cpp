// Placeholder operations until the real reducer lands.
#include "host/ColourReducer.h"

#include <new>

struct Workspace { uint32_t word = 0; };

extern "C" {
ReducerHandle ColourReducerOp1(void) { return reinterpret_cast<ReducerHandle>(new (std::nothrow) Workspace()); }
void* ColourReducerOp2(ReducerHandle workspace) { return reinterpret_cast<void*>(workspace); }
int32_t ColourReducerOp3(ReducerHandle workspace) { delete reinterpret_cast<Workspace*>(workspace); return 1; }
int32_t ColourReducerOp4(ReducerHandle) { return 1; }
int32_t ColourReducerOp5(const uint8_t*, int32_t, void*) { return 1; }
int32_t ColourReducerOp6(void*, void*, int32_t) { return 0; }
int32_t ColourReducerOp7(void*, LogicalPalette*, void*, int32_t) { return 1; }
ReducerHandle ColourReducerOp10(int32_t, int32_t, int32_t, int32_t, LogicalPalette*, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t ColourReducerOp11(const uint8_t*, uint8_t*, ReducerHandle) { return 1; }
int32_t ColourReducerOp12(ReducerHandle) { return 1; }
}
