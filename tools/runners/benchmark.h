// What the benchmarks share. Each figure is a ratio to a reference measured in the same run, so it holds on any
// machine.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

namespace benchmark {

// The shortest time in seconds that `work` took in `rounds` runs: the run that the machine disturbed least.
template <typename Work>
double best_seconds(Work&& work, int rounds = 7)
{
    double best = std::numeric_limits<double>::max();
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Prints one row: `measured` beside `reference`, both in `unit`, and whether their ratio is within `limit`.
inline void report(const char* what, double measured, double reference, const char* unit, double limit)
{
    const double ratio = measured / reference;
    std::printf("%-58s %10.2f / %10.2f %-3s = %6.2f  (limit %.2f) %s\n", what, measured, reference, unit, ratio, limit,
                ratio <= limit ? "ok" : "MISSED");
}

// Prints one row for something that is counted and must not happen more than `limit` times.
inline void report_count(const char* what, long count, long limit)
{
    std::printf("%-58s %36ld  (limit %ld) %s\n", what, count, limit, count <= limit ? "ok" : "MISSED");
}

} // namespace benchmark
