// The English sentence for each failure reason code.
#ifndef QUORLAN_API_REASONTEXTS_H
#define QUORLAN_API_REASONTEXTS_H

#include <stdint.h>

namespace quorlan {

// A fixed text for code, one for an unknown code; never null.
const char* ReasonText(int32_t code);

}  // namespace quorlan

#endif
