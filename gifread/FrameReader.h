#ifndef QUORLAN_GIFREAD_FRAMEREADER_H
#define QUORLAN_GIFREAD_FRAMEREADER_H

#include <stdint.h>

#include "api/ReadWriteContext.h"
#include "host/HostInterfaces.h"

namespace quorlan {

int32_t ReadAnimGIFframe(const char* path, ImageSink* image, ProgressObserver* progress, ReadWriteContext& ctx);

}  // namespace quorlan

#endif
