// The GIF files of a corpus folder, for the benchmarks that read them all.
#ifndef QUORLAN_BENCH_SUPPORT_CORPUSGIFS_H
#define QUORLAN_BENCH_SUPPORT_CORPUSGIFS_H

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace quorlan::bench {

// Every .gif below folder, sorted, as paths.
inline std::vector<std::string> GifsBelow(const std::string& folder) {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".gif") paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace quorlan::bench

#endif
