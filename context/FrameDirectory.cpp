/*
 * Keeps a bounded table of the places where walks to images begin. StartDirectory ties it to a
 * path and an identity, RecordWalkStart then fills it in image order, and NearestCheckpoint picks
 * where a later walk resumes. An empty path marks a directory that answers for nothing, and
 * recording and lookup then leave without effect. Entry i stands for image i * stride, a rule that
 * thinning must preserve.
 */
#include "context/FrameDirectory.h"

#include <string.h>

namespace quorlan {
namespace {

// Keeps the entries for images 0, 2 * stride, 4 * stride, ...
void Thin(FrameDirectory &directory) {
  int32_t kept = 0;
  // Copying in place works because kept never passes i. At stride 1, entries 0, 2 and 4 move to 0,
  // 1 and 2, which stride 2 maps back to images 0, 2 and 4.
  for (int32_t i = 0; i < directory.count; i += 2)
    directory.checkpoints.entries[kept++] = directory.checkpoints.entries[i];
  directory.count = kept;
  directory.stride *= 2;
}

} // namespace

void ForgetDirectory(FrameDirectory &directory) {
  directory.path[0] = '\0';
  directory.identity = FileIdentity{};
  directory.stride = 1;
  directory.count = 0;
  directory.walked = 0;
  directory.recentImage = -1;
}

bool StartDirectory(FrameDirectory &directory, const char *path,
                    const FileIdentity &identity) {
  ForgetDirectory(directory);
  const size_t length = strlen(path);
  // Equal length is refused too, since the closing null needs a byte: 1023 bytes is the longest
  // path held.
  if (length == 0 || length >= sizeof directory.path)
    return false;
  memcpy(directory.path, path, length + 1);
  directory.identity = identity;
  return true;
}

bool DirectoryAnswersFor(const FrameDirectory &directory, const char *path,
                         const FileIdentity &identity) {
  return directory.path[0] != '\0' && strcmp(directory.path, path) == 0 &&
         SameIdentity(directory.identity, identity);
}

void RecordWalkStart(FrameDirectory &directory, int32_t image,
                     const Checkpoint &checkpoint) {
  if (directory.path[0] == '\0' || image != directory.walked)
    return;
  // Advanced even for an image the stride skips, or the next image would be refused.
  directory.walked = image + 1;
  if (image % directory.stride != 0)
    return;
  // A full table holds images up to (kMaxCheckpoints - 1) * stride, so this
  // image is a multiple of the doubled stride too.
  if (directory.count == kMaxCheckpoints)
    Thin(directory);
  directory.checkpoints.entries[directory.count++] = checkpoint;
}

void RecordFound(FrameDirectory &directory, int32_t image,
                 const Checkpoint &checkpoint) {
  if (directory.path[0] == '\0')
    return;
  directory.recentImage = image;
  directory.recent = checkpoint;
}

bool NearestCheckpoint(const FrameDirectory &directory, int32_t image,
                       int32_t *from, Checkpoint *checkpoint) {
  if (directory.path[0] == '\0' || image < 0 || directory.count == 0)
    return false;
  int32_t entry = image / directory.stride;
  // With stride 4 and 3 entries, image 7 uses entry 1 (image 4), while image 50 is held to entry 2
  // (image 8).
  if (entry >= directory.count)
    entry = directory.count - 1;
  *from = entry * directory.stride;
  *checkpoint = directory.checkpoints.entries[entry];
  // The image last found wins when it is at least as near: with *from at 4 and recentImage 6, a
  // walk to 7 starts at 6. The unset -1 never passes, as *from is at least 0.
  if (directory.recentImage >= *from && directory.recentImage <= image) {
    *from = directory.recentImage;
    *checkpoint = directory.recent;
  }
  return true;
}

} // namespace quorlan
