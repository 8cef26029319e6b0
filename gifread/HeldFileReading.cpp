/*
 * Keeps one file's bytes between calls: HoldWholeFile stores them with their path and identity,
 * and OpenToRead serves them while both still match. A size above 0 marks a file as held, so the
 * four fields are set and cleared together.
 */
#include "gifread/HeldFileReading.h"

#include <string.h>

#include <new>
#include <utility>

namespace quorlan {
namespace {

bool HoldsPath(const HeldFile& held, const char* path) { return held.size > 0 && strcmp(held.path, path) == 0; }

void Forget(HeldFile& held) {
    held.path[0] = '\0';
    held.identity = FileIdentity{};
    held.bytes.reset();
    held.size = 0;
}

}  // namespace

HFILE OpenToRead(const char* path, HeldFile& held) {
    if (HoldsPath(held, path)) {
        FileIdentity now;
        if (IdentifyPath(path, &now) == 1 && SameIdentity(now, held.identity))
            return OpenHeldBytes(held.bytes.get(), held.size, held.identity);
        Forget(held);
    }
    return _lopen(path, kOpenForReading);
}

Result HoldWholeFile(HFILE file, const char* path, const FileIdentity& identity, HeldFile& held) {
    if (!identity.known || identity.size <= 0 || identity.size > kHeldFileBytes) return Done();
    // Storing the same file again would free the buffer that a handle from OpenToRead may still be
    // reading.
    if (HoldsPath(held, path) && SameIdentity(held.identity, identity)) return Done();
    const size_t pathBytes = strlen(path);
    // The terminating zero needs room too: a field of 8 bytes would take 7 characters, not 8.
    if (pathBytes >= sizeof held.path) return Done();
    const int32_t size = static_cast<int32_t>(identity.size);
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size]);
    if (!bytes) return Failed(kReadWriteOutOfMemory);
    if (ReadWholeFile(file, bytes.get(), size) != size) return Done();
    // Nothing from here on can fail, so an earlier held file is replaced whole or left alone.
    memcpy(held.path, path, pathBytes + 1);
    held.identity = identity;
    held.bytes = std::move(bytes);
    held.size = size;
    return Done();
}

}  // namespace quorlan
