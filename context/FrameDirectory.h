// Where the walk to each image of a scanned file begins, so that finding an
// image costs a seek and a short walk instead of a walk from the start.
//
// A checkpoint for image k holds the offset where the walk to it begins (just
// after image k-1's data, or after the global colour table for image 0), the
// byte the scan read there, and the graphic control values carried into it.
// Walking on from a checkpoint passes image k's own extensions, so it reports
// what a walk from the start would.
//
// The table is fixed: kMaxCheckpoints entries, for images 0, stride, 2 *
// stride, ... When it fills, every other entry goes and the stride doubles,
// so a file of any number of images keeps the directory at sizeof
// (FrameDirectory) and a walk from the nearest checkpoint passes fewer than
// stride images. One more checkpoint, the image last found, makes finding it
// again immediate.
//
// A directory answers only for the path and the file it was built from (the
// identity its scanning handle took at open); whoever uses it checks that
// before trusting an offset.
#ifndef QUORLAN_CONTEXT_FRAMEDIRECTORY_H
#define QUORLAN_CONTEXT_FRAMEDIRECTORY_H

#include <stdint.h>

#include "platform/FileIdentity.h"

namespace quorlan {

constexpr int32_t kMaxCheckpoints = 4096;
// Longer paths are read without a directory.
constexpr int32_t kMaxDirectoryPathBytes = 1024;

// What the walk carries from the graphic control extensions before an image:
// the values of the last one, once one was met.
struct CarriedControl {
    bool met = false;
    uint16_t delay = 0;
    uint8_t transparentIndex = 0;
};

struct Checkpoint {
    int32_t offset = 0;
    uint8_t firstByte = 0;
    CarriedControl carried;
};

// Only the first count checkpoints are ever read, each written before, so a
// new directory leaves the table as it finds it instead of clearing it.
union CheckpointTable {
    CheckpointTable() {}
    Checkpoint entries[kMaxCheckpoints];
};

struct FrameDirectory {
    char path[kMaxDirectoryPathBytes] = {};  // empty: the directory answers for nothing
    FileIdentity identity;
    int32_t stride = 1;
    int32_t count = 0;         // checkpoints held, for images 0, stride, ...
    int32_t walked = 0;        // images 0 .. walked - 1 have had their walk start recorded
    int32_t recentImage = -1;  // the image last found, or -1
    Checkpoint recent;
    CheckpointTable checkpoints;
};

// Empties the directory and makes it answer for path and identity; false,
// with the directory answering for nothing, when the path is too long.
bool StartDirectory(FrameDirectory& directory, const char* path, const FileIdentity& identity);

// Empties the directory; it answers for nothing until started again.
void ForgetDirectory(FrameDirectory& directory);

// True when the directory was built from this path and this file.
bool DirectoryAnswersFor(const FrameDirectory& directory, const char* path, const FileIdentity& identity);

// Records where the walk to image begins. Only the next image after those
// recorded is taken, so the table stays in order without gaps.
void RecordWalkStart(FrameDirectory& directory, int32_t image, const Checkpoint& checkpoint);

// Records the checkpoint of the image just found.
void RecordFound(FrameDirectory& directory, int32_t image, const Checkpoint& checkpoint);

// The nearest checkpoint at or before image, and the image it is for; false
// when the directory holds none.
bool NearestCheckpoint(const FrameDirectory& directory, int32_t image, int32_t* from, Checkpoint* checkpoint);

}  // namespace quorlan

#endif
