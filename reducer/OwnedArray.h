// An array taken with the non-throwing allocation operator and given back
// when its owner goes. A plain record of one pointer, so records that hold
// it keep a standard layout.
#ifndef QUORLAN_REDUCER_OWNEDARRAY_H
#define QUORLAN_REDUCER_OWNEDARRAY_H

#include <cstddef>
#include <new>

namespace quorlan::reducer {

template <typename T>
struct OwnedArray {
    T* items = nullptr;

    OwnedArray() = default;
    OwnedArray(const OwnedArray&) = delete;
    OwnedArray& operator=(const OwnedArray&) = delete;
    ~OwnedArray() { delete[] items; }

    // Replaces the contents with count uninitialised items; false when the
    // memory cannot be had (the array is then empty).
    bool Allocate(size_t count) {
        Release();
        items = new (std::nothrow) T[count];
        return items != nullptr;
    }
    void Release() {
        delete[] items;
        items = nullptr;
    }
    T& operator[](size_t i) const { return items[i]; }
};

}  // namespace quorlan::reducer

#endif
