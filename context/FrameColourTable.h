// Whether a frame brings a colour table of its own, and whether that table
// is another than the file's global one.
#ifndef QUORLAN_CONTEXT_FRAMECOLOURTABLE_H
#define QUORLAN_CONTEXT_FRAMECOLOURTABLE_H

namespace quorlan {

struct FrameColourTable {
    bool local = false;
    // A local table whose size or entries differ from the global table's.
    bool otherThanGlobal = false;
};

}  // namespace quorlan

#endif
