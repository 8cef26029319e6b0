// Timing in turns: a side runs again and again for a turn of a set length,
// the sides take turns, and the median turn of each side counts.
#ifndef QUORLAN_BENCH_SUPPORT_TURNTIMING_H
#define QUORLAN_BENCH_SUPPORT_TURNTIMING_H

#include <algorithm>
#include <chrono>
#include <vector>

namespace quorlan::bench {

// Runs attempt until at least seconds have passed; the seconds per run, or
// -1 as soon as an attempt returns false.
template <typename Attempt>
double SecondsPerRun(double seconds, Attempt&& attempt) {
    using Clock = std::chrono::steady_clock;
    int runs = 0;
    double elapsed = 0;
    const Clock::time_point start = Clock::now();
    while (elapsed < seconds) {
        if (!attempt()) return -1;
        ++runs;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return elapsed / runs;
}

// The middle value; of an even count, the upper of the two middle ones.
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace quorlan::bench

#endif
