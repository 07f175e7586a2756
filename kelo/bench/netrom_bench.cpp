// The largest node table: how lookups grow with it, and how long its passes keep the other processes waiting.
#include "ax25/hdlc.h"
#include "ax25/link_table.h"
#include "ax25/port_record.h"
#include "netrom/inp.h"
#include "netrom/route_update.h"
#include "os/clock.h"
#include "runners/benchmark.h"
#include "runtime/format.h"

#include <cmath>
#include <cstdlib>
#include <random>

namespace {

using namespace kelo;

constexpr size_t small_table = 64;
constexpr size_t full_table = 4000;
constexpr size_t lookups = 50'000;
constexpr double time_slice_ms = 16;

std::vector<ax25_addr> calls;

// Every slot holds a neighbour, and every neighbour offers every node.
void fill_table(size_t count)
{
    node_table_init(count);
    calls.clear();
    for (size_t number = 0; number < count; ++number)
        calls.push_back(ax25_aton(formatted("N%d", number * 7919 % 100'000)));
    for (nr_link& link : neighbour_links()) {
        l2link& connection = l2_links()[link.index];
        nrlink_settype(link, connection, LinkType::inp3);
        nrlink_settime(link, 100 - link.index);
        for (const ax25_addr& call : calls)
            inp_update(link, call, 50, 2, OptionList::of("ALIAS"));
    }
}

double lookup_ns()
{
    // In an order that the processor cannot learn by heart, as it otherwise would for the small table.
    const auto look_up = [] {
        std::minstd_rand chance;
        for (size_t turn = 0; turn < lookups; ++turn)
            if (!node_neighbour(calls[chance() % calls.size()]))
                std::abort();
    };
    return benchmark::best_seconds(look_up) * 1e9 / lookups;
}

template <class Pass>
void report_pass(const char* what, Pass pass)
{
    benchmark::report(what, benchmark::best_seconds(pass) * ms_per_second, time_slice_ms, "ms", 2);
}

} // namespace

int main()
{
    buf_init(usual_reserve, 100);
    l2_portinit();
    l2_init(link_slots, 1);
    nrlink_init();

    fill_table(small_table);
    const double small_ns = lookup_ns();
    fill_table(full_table);
    benchmark::report("kelo: lookup in 4000 nodes / in 64, by their logarithms", lookup_ns() / std::log2(full_table),
                      small_ns / std::log2(small_table), "ns", 1.25);

    nr_link& link = neighbour_links().back();
    report_pass("kelo: choosing the routes of 4000 nodes / time slice", [&] { nrlink_settime(link, link.time); });
    report_pass("kelo: searching 4000 nodes for INP3 news / time slice", [&] { inp_announce(link); });
    report_pass("kelo: resetting a link under 4000 nodes / time slice",
                [&] { nrlink_settype(link, *link.l2, link.type); });
}
