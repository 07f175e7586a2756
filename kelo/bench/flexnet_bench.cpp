// How the FlexNet destination table scales.

#include "ax25/link_table.h"
#include "flexnet/destinations.h"
#include "os/clock.h"
#include "runners/benchmark.h"
#include "runtime/format.h"
#include "runtime/process.h"

#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace kelo;

constexpr std::size_t small_table = 250, large_table = 4000;
constexpr double time_slice_ms = 16;

std::vector<ax25_addr> calls;

// Enters further destinations, each at the front of the table, which is the dearest place.
void grow_to(std::size_t count)
{
    while (calls.size() < count) {
        calls.push_back(ax25_aton(formatted("D%05d", large_table - calls.size())));
        fl_setdesttime(fdest_key({.call = calls.back()}), fl_links()[0], 10);
    }
}

double lookup_ns()
{
    constexpr std::size_t lookups = 200000;
    volatile int time = 0;
    std::minstd_rand random; // an order that the processor cannot learn, as it would for the small table
    return 1e9 / lookups * benchmark::best_seconds([&] {
               for (std::size_t i = 0; i < lookups; ++i)
                   time = fdest_time(calls[random() % calls.size()]);
           });
}

} // namespace

int main()
{
    stack_pool_build(1);
    l2_linktable_init(1);
    fdest_table_reset(large_table);
    fdest_table_start();
    fl_links()[0].call = ax25_aton("PEER");

    grow_to(small_table);
    const double small = lookup_ns();
    const double filling_ms = ms_per_second * benchmark::best_seconds([] { grow_to(large_table); }, 1);
    benchmark::report("kelo: FlexNet lookup in 4000 / 250 x the ratio of the logs", lookup_ns(),
                      small * std::log(large_table) / std::log(small_table), "ns", 1.25);
    benchmark::report("kelo: entering 4000 FlexNet destinations / a time slice", filling_ms, time_slice_ms, "ms", 2);
}
