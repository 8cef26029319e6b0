// The native file primitives on a Win32 file handle. Files are opened with
// the access and sharing that the Windows _lopen and _lcreat calls give: read
// or write access or both as asked, both for a created file, and sharing with
// readers and writers alike.
#include <windows.h>

#include <limits>

#include "platform/OsFile.h"

namespace quorlan {
namespace {

HANDLE Handle(NativeFile file) { return reinterpret_cast<HANDLE>(file); }

bool FileSize(NativeFile file, int64_t& size) {
    DWORD high = 0;
    const DWORD low = GetFileSize(Handle(file), &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return false;
    size = (static_cast<int64_t>(high) << 32) | low;
    return true;
}

// Positions up to 2 GiB fit the low word alone.
bool MoveTo(NativeFile file, int32_t position) {
    return SetFilePointer(Handle(file), position, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER;
}

// The volume, index and size from the file's information; the times from its
// basic information, which also has the change time.
void Identify(NativeFile file, FileIdentity* identity) {
    BY_HANDLE_FILE_INFORMATION information;
    FILE_BASIC_INFO times;
    if (!GetFileInformationByHandle(Handle(file), &information) ||
        !GetFileInformationByHandleEx(Handle(file), FileBasicInfo, &times, sizeof times))
        return;
    identity->known = true;
    identity->volume = information.dwVolumeSerialNumber;
    identity->file = (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    identity->size = (static_cast<int64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    identity->modified = times.LastWriteTime.QuadPart;
    identity->changed = times.ChangeTime.QuadPart;
}

}  // namespace

NativeFile OsOpen(const char* path, OsOpenMode mode, FileIdentity* identity) {
    DWORD access = GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    switch (mode) {
        case OsOpenMode::kReadExisting: break;
        case OsOpenMode::kWriteExisting: access = GENERIC_WRITE; break;
        case OsOpenMode::kReadWriteExisting: access = GENERIC_READ | GENERIC_WRITE; break;
        case OsOpenMode::kCreate:
            access = GENERIC_READ | GENERIC_WRITE;
            disposition = CREATE_ALWAYS;
            break;
    }
    // A folder cannot be opened this way: without FILE_FLAG_BACKUP_SEMANTICS
    // CreateFileA refuses it.
    const HANDLE handle = CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return kNoNativeFile;
    const NativeFile file = reinterpret_cast<NativeFile>(handle);
    Identify(file, identity);
    return file;
}

// A handle with access to the file's attributes only answers for its
// identity without reading it; it shares everything, so it stops no other
// opener, and it is closed at once.
bool OsIdentifyPath(const char* path, FileIdentity* identity) {
    const HANDLE handle = CreateFileA(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    *identity = FileIdentity{};
    Identify(reinterpret_cast<NativeFile>(handle), identity);
    CloseHandle(handle);
    return identity->known;
}

// As for OsWriteAt, the offset makes ReadFile read there; at or beyond the
// end it fails with ERROR_HANDLE_EOF, which is a read of nothing.
int32_t OsReadAt(NativeFile file, int32_t position, void* buffer, int32_t bytes) {
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(position);
    DWORD got = 0;
    if (!ReadFile(Handle(file), buffer, static_cast<DWORD>(bytes), &got, &at))
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    return static_cast<int32_t>(got);
}

// On a handle opened without FILE_FLAG_OVERLAPPED the offset makes WriteFile
// write there and return when done.
int32_t OsWriteAt(NativeFile file, int32_t position, const void* buffer, int32_t bytes) {
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(position);
    DWORD put = 0;
    if (!WriteFile(Handle(file), buffer, static_cast<DWORD>(bytes), &put, &at)) return -1;
    return static_cast<int32_t>(put);
}

int32_t OsLength(NativeFile file) {
    int64_t size = 0;
    if (!FileSize(file, size) || size > std::numeric_limits<int32_t>::max()) return -1;
    return static_cast<int32_t>(size);
}

bool OsSetLength(NativeFile file, int32_t length) {
    return MoveTo(file, length) && SetEndOfFile(Handle(file));
}

bool OsClose(NativeFile file) { return CloseHandle(Handle(file)) != 0; }

int32_t OsLastError() { return static_cast<int32_t>(GetLastError()); }

}  // namespace quorlan
