#include "gifread/FileHeaderReader.h"

namespace quorlan {

int32_t ReadFileHeader(const char* path, int32_t* width, int32_t* height, int32_t* imageCount, int32_t* loopCount, ReadWriteContext& ctx) { return 0; }

}  // namespace quorlan
