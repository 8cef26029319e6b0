#include "tests/gifread/IndexedGif.h"

#include <algorithm>

#include "tests/gifread/LzwStreams.h"

namespace quorlan::testing {
namespace {

void PutWord(Bytes& bytes, int32_t value) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>(value >> 8 & 0xFF));
}

}  // namespace

Bytes IndexedGif(int32_t width, const Rows& rows, bool interlaced, int32_t colourBits, bool localTable) {
    const int32_t height = static_cast<int32_t>(rows.size());
    const uint8_t tableField = static_cast<uint8_t>(0x80 | (colourBits - 1));
    const Bytes table(size_t{3} << colourBits, 0);

    Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    PutWord(gif, width);
    PutWord(gif, height);
    gif.insert(gif.end(), {static_cast<uint8_t>(tableField | (colourBits - 1) << 4), 0, 0});
    gif.insert(gif.end(), table.begin(), table.end());

    gif.push_back(0x2C);
    PutWord(gif, 0);
    PutWord(gif, 0);
    PutWord(gif, width);
    PutWord(gif, height);
    gif.push_back(static_cast<uint8_t>((interlaced ? 0x40 : 0) | (localTable ? tableField : 0)));
    if (localTable) gif.insert(gif.end(), table.begin(), table.end());

    const int32_t minCodeSize = std::max(2, colourBits);
    const int32_t clearCode = 1 << minCodeSize;
    Codes codes = {clearCode};
    for (const Bytes& row : rows) codes.insert(codes.end(), row.begin(), row.begin() + width);
    codes.push_back(clearCode + 1);
    const Bytes data = FrameSubBlocks(PackCodes(minCodeSize, codes), {255});
    gif.insert(gif.end(), data.begin(), data.end());
    gif.push_back(0x3B);
    return gif;
}

size_t ImageDataOffset(int32_t colourBits, bool localTable) {
    const size_t table = size_t{3} << colourBits;
    return 13 + table + 10 + (localTable ? table : 0);
}

}  // namespace quorlan::testing
