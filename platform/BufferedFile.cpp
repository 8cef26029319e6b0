#include "platform/BufferedFile.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>

#include "platform/OsFile.h"

namespace quorlan {
namespace {

constexpr int32_t kMaxPosition = std::numeric_limits<int32_t>::max();
constexpr int32_t kUnknownPosition = -1;

// A handle is (generation << kSlotBits) | slot, always positive.
constexpr int32_t kSlotBits = 10;
static_assert((1 << kSlotBits) == kMaxOpenFiles, "one slot per handle bit pattern");
constexpr int32_t kMaxGeneration = kMaxPosition >> kSlotBits;

// The state of one open handle, touched only by the thread using it. Reads
// are served from buffer, the file's bytes [bufferStart, bufferStart +
// bufferBytes): a window into the file, or the whole file. A writing handle
// uses the same buffer for the bytes of its latest writes instead, the
// pendingBytes that belong at pendingStart, and holds no read bytes then.
struct OpenFile {
    NativeFile native = kNoNativeFile;
    bool readable = false;
    bool writable = false;
    bool heldToEnd = false;  // buffer holds the file from bufferStart to its end, as it was when read
    FileIdentity identity;   // taken at open
    int32_t position = 0;    // the handle's position
    int32_t bufferStart = 0;
    int32_t bufferBytes = 0;
    uint8_t* buffer = nullptr;  // windowBytes of them, owned unless borrowed
    bool borrowed = false;      // buffer is the caller's bytes of the whole file
    int32_t windowBytes = 0;
    int32_t refillBytes = 0;    // what the next refill reads
    int32_t pendingStart = 0;
    int32_t pendingBytes = 0;
    int32_t length = kUnknownPosition;  // a writing handle's file length, pending bytes included
};

struct Slot {
    // The open handle in this slot, 0 when none: stored last at open and
    // withdrawn first at close, so a stale handle never reaches `file`.
    std::atomic<HFILE> handle{0};
    bool taken = false;      // guarded by the table's mutex
    int32_t generation = 0;  // guarded by the table's mutex
    OpenFile file;
};

struct HandleTable {
    std::mutex mutex;
    int32_t nextSlot = 0;  // slots are handed out in turn, so reuse comes late
    Slot slots[kMaxOpenFiles];
};

HandleTable table;

Slot* TakeSlot(HFILE& handle) {
    std::lock_guard<std::mutex> guard(table.mutex);
    for (int32_t i = 0; i < kMaxOpenFiles; ++i) {
        const int32_t index = (table.nextSlot + i) % kMaxOpenFiles;
        Slot& slot = table.slots[index];
        if (slot.taken) continue;
        slot.taken = true;
        slot.generation = slot.generation == kMaxGeneration ? 1 : slot.generation + 1;
        table.nextSlot = (index + 1) % kMaxOpenFiles;
        handle = (slot.generation << kSlotBits) | index;
        return &slot;
    }
    return nullptr;
}

void GiveBackSlot(Slot& slot) {
    std::lock_guard<std::mutex> guard(table.mutex);
    slot.taken = false;
}

Slot& SlotOf(HFILE handle) { return table.slots[handle & (kMaxOpenFiles - 1)]; }

OpenFile* Find(HFILE handle) {
    if (handle <= 0) return nullptr;
    Slot& slot = SlotOf(handle);
    return slot.handle.load(std::memory_order_acquire) == handle ? &slot.file : nullptr;
}

// Takes the buffer a handle reads and writes through; false when memory ran out.
bool TakeWindow(OpenFile& file, int32_t bytes) {
    file.buffer = new (std::nothrow) uint8_t[bytes];
    file.windowBytes = bytes;
    file.refillBytes = kFirstReadBytes;
    return file.buffer != nullptr;
}

HFILE Open(const char* path, OsOpenMode mode) {
    if (path == nullptr) return kFileError;
    HFILE handle = kFileError;
    Slot* slot = TakeSlot(handle);
    if (slot == nullptr) return kFileError;
    OpenFile& file = slot->file;
    const bool reading = mode == OsOpenMode::kReadExisting;
    // The buffer comes first, so a handle that may create the file does not
    // touch it when memory is short.
    // The identity comes before any byte is read, so that bytes read later
    // are never older than it: a change after open shows in the next one.
    if (TakeWindow(file, reading ? kReadBufferBytes : kFileBufferBytes))
        file.native = OsOpen(path, mode, &file.identity);
    if (file.native == kNoNativeFile) {
        delete[] file.buffer;
        file = OpenFile{};
        GiveBackSlot(*slot);
        return kFileError;
    }
    file.readable = mode != OsOpenMode::kWriteExisting;
    file.writable = !reading;
    if (mode == OsOpenMode::kCreate) file.length = 0;
    slot->handle.store(handle, std::memory_order_release);
    return handle;
}

// Reads at the handle's position into `into`, without moving the handle.
// Positional reads make a seek before them one call with the read.
int32_t ReadNative(OpenFile& file, uint8_t* into, int32_t bytes) {
    return OsReadAt(file.native, file.position, into, bytes);
}

// Writes bytes at start straight to the native file; how many reached it, or
// -1 when none did. Positional writes save a seek before each one.
int32_t WriteNative(OpenFile& file, int32_t start, const uint8_t* bytes, int32_t count) {
    int32_t done = 0;
    while (done < count) {
        const int32_t put = OsWriteAt(file.native, start + done, bytes + done, count - done);
        if (put < 0 && done == 0) return kFileError;
        if (put <= 0) break;
        done += put;
    }
    return done;
}

// Writes out the pending bytes. They are given up either way; when they do
// not all reach the file, its length is no longer known.
bool Flush(OpenFile& file) {
    if (file.pendingBytes == 0) return true;
    const int32_t count = file.pendingBytes;
    file.pendingBytes = 0;
    if (WriteNative(file, file.pendingStart, file.buffer, count) == count) return true;
    file.length = kUnknownPosition;
    return false;
}

// Copies what was just written at `start` into the buffered bytes it covers.
void RefreshBuffer(OpenFile& file, int32_t start, const uint8_t* bytes, int32_t count) {
    const int64_t from = std::max<int64_t>(start, file.bufferStart);
    const int64_t to = std::min<int64_t>(int64_t{start} + count, int64_t{file.bufferStart} + file.bufferBytes);
    if (from < to) std::memcpy(file.buffer + (from - file.bufferStart), bytes + (from - start), to - from);
}

// A read from within or past bytes held to the end of the file that reaches
// that end: what is left, if anything.
int32_t ReadToEnd(OpenFile& file, uint8_t* out, int32_t bytes) {
    const int32_t offset = file.position - file.bufferStart;
    const int32_t count = std::max(0, std::min(bytes, file.bufferBytes - offset));
    if (count == 0) return 0;
    std::memcpy(out, file.buffer + offset, static_cast<size_t>(count));
    file.position += count;
    return count;
}

// A read through a window that it leaves: copies what the window holds,
// refills it, or reads long stretches straight into out.
int32_t ReadThroughWindow(OpenFile& file, uint8_t* out, int32_t bytes) {
    bytes = std::min(bytes, kMaxPosition - file.position);
    int32_t done = 0;
    while (done < bytes) {
        const int32_t offset = file.position - file.bufferStart;
        if (offset >= 0 && offset < file.bufferBytes) {
            const int32_t count = std::min(bytes - done, file.bufferBytes - offset);
            std::memcpy(out + done, file.buffer + offset, count);
            done += count;
            file.position += count;
            continue;
        }
        const int32_t rest = bytes - done;
        int32_t got;
        if (rest >= file.windowBytes) {
            got = ReadNative(file, out + done, rest);
            if (got > 0) {
                done += got;
                file.position += got;
            }
        } else {
            file.bufferBytes = 0;
            const int32_t asked = std::min(file.refillBytes, kMaxPosition - file.position);
            got = ReadNative(file, file.buffer, asked);
            if (got > 0) {
                file.bufferStart = file.position;
                file.bufferBytes = got;
            }
            // A refill that found the end holds the file to its end: reads
            // past it find nothing more without asking the native file.
            // (A read of nothing tells only that the end is not beyond.)
            file.heldToEnd = got > 0 && got < asked && !file.writable;
            file.refillBytes = std::min(2 * file.refillBytes, file.windowBytes);
        }
        if (got < 0) return done > 0 ? done : kFileError;
        if (got == 0) break;
    }
    return done;
}

// Reads that the held bytes do not cover, kept out of line so the common
// read stays short.
[[gnu::noinline]] int32_t ReadPastHeldBytes(OpenFile& file, uint8_t* out, int32_t bytes) {
    if (!Flush(file)) return kFileError;
    const bool pastHeld = file.heldToEnd && file.position >= file.bufferStart;
    return pastHeld ? ReadToEnd(file, out, bytes) : ReadThroughWindow(file, out, bytes);
}

// The native file's end, for a handle that does not hold the whole file. A
// writing handle asks once and then keeps the length up to date itself.
[[gnu::noinline]] int32_t NativeEnd(OpenFile& file) {
    if (file.length != kUnknownPosition) return file.length;
    if (file.writable) {
        const int32_t native = OsLength(file.native);
        if (native < 0) return kFileError;
        file.length = std::max(native, file.pendingStart + file.pendingBytes);
        return file.length;
    }
    return OsLength(file.native);
}

void Extend(OpenFile& file, int32_t end) {
    if (file.length != kUnknownPosition) file.length = std::max(file.length, end);
}

// Adds bytes that follow the pending ones, or start them, dropping the read
// bytes the buffer held.
void Hold(OpenFile& file, const uint8_t* bytes, int32_t count) {
    if (file.pendingBytes == 0) {
        file.bufferBytes = 0;
        file.pendingStart = file.position;
    }
    std::memcpy(file.buffer + file.pendingBytes, bytes, static_cast<size_t>(count));
    file.pendingBytes += count;
}

}  // namespace

HFILE OpenBufferedFile(const char* path, int32_t mode) {
    switch (mode) {
        case kOpenForReading: return Open(path, OsOpenMode::kReadExisting);
        case kOpenForWriting: return Open(path, OsOpenMode::kWriteExisting);
        case kOpenForReadWrite: return Open(path, OsOpenMode::kReadWriteExisting);
        default: return kFileError;
    }
}

HFILE CreateBufferedFile(const char* path) { return Open(path, OsOpenMode::kCreate); }

int32_t ReadBufferedFile(HFILE handle, void* buffer, int32_t bytes) {
    OpenFile* file = Find(handle);
    if (file == nullptr || !file->readable || bytes < 0) return kFileError;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    // Most reads are of bytes held already: a structure byte, a decoder block.
    const int32_t offset = file->position - file->bufferStart;
    if (offset >= 0 && bytes <= file->bufferBytes - offset) {
        if (bytes == 1)
            *out = file->buffer[offset];
        else
            std::memcpy(out, file->buffer + offset, static_cast<size_t>(bytes));
        file->position += bytes;
        return bytes;
    }
    return ReadPastHeldBytes(*file, out, bytes);
}

int32_t WriteBufferedFile(HFILE handle, const void* buffer, int32_t bytes) {
    OpenFile* file = Find(handle);
    if (file == nullptr || !file->writable || bytes < 0) return kFileError;
    bytes = std::min(bytes, kMaxPosition - file->position);
    if (bytes == 0) return 0;
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    const bool follows = file->pendingBytes > 0 && file->position == file->pendingStart + file->pendingBytes;
    const bool fits = bytes <= file->windowBytes - file->pendingBytes;
    if (!(follows && fits) && !Flush(*file)) return kFileError;
    if (bytes < file->windowBytes) {
        Hold(*file, in, bytes);
        file->position += bytes;
        Extend(*file, file->position);
        return bytes;
    }
    const int32_t done = WriteNative(*file, file->position, in, bytes);
    if (done < 0) return kFileError;
    RefreshBuffer(*file, file->position, in, done);
    file->position += done;
    Extend(*file, file->position);
    return done;
}

int32_t SeekBufferedFile(HFILE handle, int32_t offset, int32_t origin) {
    OpenFile* file = Find(handle);
    if (file == nullptr) return kFileError;
    int64_t base;
    switch (origin) {
        case kSeekFromStart: base = 0; break;
        case kSeekFromCurrent: base = file->position; break;
        case kSeekFromEnd:
            base = file->heldToEnd ? file->bufferStart + file->bufferBytes : NativeEnd(*file);
            if (base < 0) return kFileError;
            break;
        default: return kFileError;
    }
    const int64_t target = base + offset;
    if (target < 0 || target > kMaxPosition) return kFileError;
    file->position = static_cast<int32_t>(target);
    return file->position;
}

int32_t IdentifyBufferedFile(HFILE handle, FileIdentity* identity) {
    OpenFile* file = Find(handle);
    if (file == nullptr || file->writable || !file->identity.known) return 0;
    *identity = file->identity;
    return 1;
}

int32_t SetBufferedFileLength(HFILE handle, int32_t length) {
    OpenFile* file = Find(handle);
    if (file == nullptr || !file->writable || length < 0) return 0;
    // Pending bytes from the new end on would be cut off at once.
    file->pendingBytes = std::max(0, std::min(file->pendingBytes, length - file->pendingStart));
    if (!Flush(*file)) return 0;
    file->length = kUnknownPosition;
    if (!OsSetLength(file->native, length)) return 0;
    file->length = length;
    if (int64_t{file->bufferStart} + file->bufferBytes > length) {
        file->bufferBytes = std::max(0, length - file->bufferStart);
    }
    return 1;
}

int32_t FlushBufferedFile(HFILE handle) {
    OpenFile* file = Find(handle);
    return file != nullptr && Flush(*file) ? 1 : 0;
}

int32_t ReadWholeBufferedFile(HFILE handle, void* buffer, int32_t bytes) {
    OpenFile* file = Find(handle);
    if (file == nullptr || !file->readable || bytes < 0 || !Flush(*file)) return kFileError;
    if (file->bufferStart == 0 && bytes <= file->bufferBytes) {
        std::memcpy(buffer, file->buffer, static_cast<size_t>(bytes));
        return bytes;
    }
    int32_t done = 0;
    while (done < bytes) {
        const int32_t got = OsReadAt(file->native, done, static_cast<uint8_t*>(buffer) + done, bytes - done);
        if (got <= 0) return kFileError;
        done += got;
    }
    return done;
}

// A memory handle is a reading handle whose bytes are held to the end from
// the start, with no native file behind it.
HFILE OpenBufferedBytes(const uint8_t* bytes, int32_t size, const FileIdentity& identity) {
    if (bytes == nullptr || size <= 0) return kFileError;
    HFILE handle = kFileError;
    Slot* slot = TakeSlot(handle);
    if (slot == nullptr) return kFileError;
    OpenFile& file = slot->file;
    // Never written through: the handle is not open for writing.
    file.buffer = const_cast<uint8_t*>(bytes);
    file.borrowed = true;
    file.windowBytes = size;
    file.bufferBytes = size;
    file.heldToEnd = true;
    file.readable = true;
    file.identity = identity;
    slot->handle.store(handle, std::memory_order_release);
    return handle;
}

HFILE CloseBufferedFile(HFILE handle) {
    if (handle <= 0) return kFileError;
    Slot& slot = SlotOf(handle);
    HFILE open = handle;
    if (!slot.handle.compare_exchange_strong(open, 0, std::memory_order_acq_rel)) return kFileError;
    const bool flushed = Flush(slot.file);
    const bool closed = (slot.file.native == kNoNativeFile || OsClose(slot.file.native)) && flushed;
    if (!slot.file.borrowed) delete[] slot.file.buffer;
    slot.file = OpenFile{};
    GiveBackSlot(slot);
    return closed ? 0 : kFileError;
}

}  // namespace quorlan
