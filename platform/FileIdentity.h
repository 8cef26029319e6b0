// What tells one file apart from another, and from itself after a change:
// where it lives (volume and file number), its size and its times. Taken from
// an open handle, so it describes the file that handle reads, whatever name
// it has by then.
#ifndef QUORLAN_PLATFORM_FILEIDENTITY_H
#define QUORLAN_PLATFORM_FILEIDENTITY_H

#include <stdint.h>

namespace quorlan {

struct FileIdentity {
    bool known = false;   // false: the system could not tell, and it matches nothing
    uint64_t volume = 0;  // device, or volume serial number
    uint64_t file = 0;    // inode, or file index
    int64_t size = 0;
    int64_t modified = 0;  // last write, in the system's finest unit
    int64_t changed = 0;   // last change of data or attributes, where the system keeps one
};

inline bool SameIdentity(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.volume == b.volume && a.file == b.file && a.size == b.size && a.modified == b.modified &&
           a.changed == b.changed;
}

}  // namespace quorlan

#endif
