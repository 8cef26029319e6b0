#include "cli/gif/GlobalColourTable.h"

#include <fstream>

namespace quorlan::cli {

Palette ReadGlobalColourTable(const std::string& path) {
    // Signature (6 bytes) and logical screen descriptor (7); its packed byte
    // at offset 10 holds the table flag (bit 7) and size (bits 0 to 2).
    std::ifstream in(path, std::ios::binary);
    unsigned char header[13];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || (header[10] & 0x80) == 0) return {};
    Palette table(size_t{2} << (header[10] & 0x07));
    for (Rgb& colour : table) {
        unsigned char triple[3];
        if (!in.read(reinterpret_cast<char*>(triple), sizeof triple)) return {};
        colour = Rgb{triple[0], triple[1], triple[2]};
    }
    return table;
}

}  // namespace quorlan::cli
