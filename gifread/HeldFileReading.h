// How the readers open the file a call names: from the bytes the context
// holds while the path still names the file they came from, otherwise from
// the system; and how a file just read from the system comes to be held.
#ifndef QUORLAN_GIFREAD_HELDFILEREADING_H
#define QUORLAN_GIFREAD_HELDFILEREADING_H

#include "context/HeldFile.h"
#include "context/Result.h"
#include "platform/FileCalls.h"

namespace quorlan {

// A handle open for reading on path, or -1 as _lopen gives it. A held file
// that the path no longer names (or whose identity the system cannot tell)
// is given up first.
HFILE OpenToRead(const char* path, HeldFile& held);

// Keeps the whole of the file that file, open on path, reads, when it is at
// most kHeldFileBytes and its identity is known; nothing changes when that
// file is held already or its bytes do not all come (it is read from the
// system next time). Done, or kReadWriteOutOfMemory when memory ran out,
// which fails the call as every failed allocation does.
Result HoldWholeFile(HFILE file, const char* path, const FileIdentity& identity, HeldFile& held);

}  // namespace quorlan

#endif
