// The colour-reduction objects a frame makes for itself, given back to the
// reducer when they leave scope.
#ifndef QUORLAN_GIFWRITE_SCOPEDREDUCEROBJECTS_H
#define QUORLAN_GIFWRITE_SCOPEDREDUCEROBJECTS_H

#include "context/Result.h"
#include "host/ColourReducer.h"
#include "host/ReducerCalls.h"

namespace quorlan {

// A statistics workspace: made with operations 1 and 2, destroyed with 4 then 3.
class ScopedWorkspace {
public:
    ScopedWorkspace() = default;
    ScopedWorkspace(const ScopedWorkspace&) = delete;
    ScopedWorkspace& operator=(const ScopedWorkspace&) = delete;
    ~ScopedWorkspace() {
        if (handle_ == 0) return;
        DestroyWorkspace(handle_);
    }

    // Fails when the reducer made no workspace or gave no address for it.
    Result Make() {
        handle_ = MakeWorkspace();
        if (handle_ == 0) return Failed(kReadWriteReducerFailed);
        address_ = WorkspaceAddress(handle_);
        return address_ != nullptr ? Done() : Failed(kReadWriteReducerFailed);
    }
    void* Address() const { return address_; }

private:
    ReducerHandle handle_ = 0;
    void* address_ = nullptr;
};

// A colour map made by operation 10, released with operation 12; 0 is none.
class ScopedColourMap {
public:
    ScopedColourMap() = default;
    ScopedColourMap(const ScopedColourMap&) = delete;
    ScopedColourMap& operator=(const ScopedColourMap&) = delete;
    ~ScopedColourMap() {
        if (map_ != 0) ReleaseColourMap(map_);
    }

    ReducerHandle* Receiver() { return &map_; }
    ReducerHandle Handle() const { return map_; }

private:
    ReducerHandle map_ = 0;
};

}  // namespace quorlan

#endif
