// Which version of a file a context's reading fields were read from. Every
// reading call opens the file anew; the open file's identity, set against the
// version recorded, tells the call whether what the context holds still
// describes that file, so that no answer mixes two versions of it (one
// renamed over another, rewritten, cut short or grown between calls).
#ifndef QUORLAN_CONTEXT_FILEVERSION_H
#define QUORLAN_CONTEXT_FILEVERSION_H

#include "platform/FileCalls.h"
#include "platform/FileIdentity.h"

namespace quorlan {

// recorded: a call has set the fields this version stands for; identity is
// the file they came from. Its known is false when that call failed or the
// system could not tell, and then no file is this version.
struct FileVersion {
    bool recorded = false;
    FileIdentity identity;
};

// The identity of a file open for reading, known false when the system
// cannot tell. It was taken at open: asking costs no system call.
inline FileIdentity IdentityOf(HFILE file) {
    FileIdentity identity;
    if (IdentifyFile(file, &identity) != 1) identity = FileIdentity{};
    return identity;
}

inline void RecordVersion(FileVersion& version, const FileIdentity& identity) {
    version.recorded = true;
    version.identity = identity;
}

// True when a version was recorded and the file of this identity is not it.
inline bool IsOtherVersion(const FileVersion& version, const FileIdentity& identity) {
    return version.recorded && !SameIdentity(version.identity, identity);
}

}  // namespace quorlan

#endif
