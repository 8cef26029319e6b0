#ifndef QUORLAN_GIFREAD_FILEHEADERREADER_H
#define QUORLAN_GIFREAD_FILEHEADERREADER_H

#include <stdint.h>

#include "api/ReadWriteContext.h"
#include "host/HostInterfaces.h"

namespace quorlan {

int32_t ReadFileHeader(const char* path, int32_t* width, int32_t* height, int32_t* imageCount, int32_t* loopCount, ReadWriteContext& ctx);

}  // namespace quorlan

#endif
