#include "daemons/statistics.h"

#include "ax25/link_table.h"
#include "ax25/port_record.h"
#include "daemons/port_counters.h"
#include "os/clock.h"
#include "os/resources.h"
#include "runtime/heap.h"
#include "runtime/muldiv.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "session/handle_pool.h"
#include "session/user_table.h"

#include <limits>
#include <utility>

namespace kelo {
namespace {

constexpr std::uint32_t sample_seconds = 60;
constexpr unsigned samples_per_save = 15;
constexpr std::size_t systat_stack = 800;

struct stat_row {
    std::string_view name; // a leading '!' shows the row to the sysop only
    std::uint32_t (*source)();
    bool is_counter = false; // the sample is the increase since the last one
    std::uint32_t mul = 1;
    std::uint32_t div = 1;
};

struct stat_value {
    std::uint32_t last = 0;
    std::uint32_t now = 0;
    std::uint32_t min = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t max = 0;
};

std::uint32_t links_used()
{
    std::uint32_t sum = 0;
    for (int port = 0; port < port_count; ++port)
        sum += l2_port(port)->links;
    return sum;
}

// The first record is the unproto link.
std::uint32_t links_free()
{
    return l2_links().size() - 1 - links_used();
}

constexpr std::array<stat_row, 16> rows{{
    {"nodes", [] { return router_figures.nodes(); }},
    {"destinations", [] { return router_figures.destinations(); }},
    {"users", user_count},
    {"L7 connects", l7_used},
    {"L4 connects", [] { return router_figures.circuits_used(); }},
    {"L2 connects", links_used},
    {"!free users", [] { return user_limit() - user_count(); }},
    {"!free L7 connects", l7_avail},
    {"!free L4 connects", [] { return router_figures.circuits_free(); }},
    {"!free L2 connects", links_free},
    {"free buffers", buf_avail},
    {"!free memory", [] { return freemem(); }},
    {"!used memblocks", [] { return static_cast<std::uint32_t>(mem_blocks_used()); }},
    {"!process switch [hz]", proc_switch_count, true, 1, sample_seconds},
    {"!timer accuracy", msclock, true},
    {"Bit/s (MAC)", stat_traffic, true, 8, sample_seconds},
}};

std::array<stat_value, rows.size()> values;
pcb systat;

// The uptime is added up from the millisecond clock, so that setting the time of day does not change it.
std::uint32_t last_sample_clock = 0;
std::uint64_t ms_up_at_last_sample = 0;

void stat_sample(const stat_row& row, stat_value& value)
{
    const std::uint32_t raw = row.source();
    const std::uint32_t sample = row.is_counter ? raw - std::exchange(value.last, raw) : raw;
    value.now = muldiv(sample, row.mul, row.div);
    value.min = std::min(value.min, value.now);
    value.max = std::max(value.max, value.now);
}

void stat_reset(const stat_row& row, stat_value& value)
{
    value = {.last = row.source()};
}

void stat_print(const stat_row& row, stat_value& value)
{
    if (!row.name.starts_with('!') || user_is_sysop())
        user_printf("%-20.20s|%9lu|%9lu|%9lu|\n", row.name, value.now, value.min, value.max);
}

void stat_forall(void (*step)(const stat_row&, stat_value&))
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        step(rows[i], values[i]);
}

void systat_proc()
{
    for (unsigned samples = 1;; ++samples) {
        proc_sleep(sample_seconds * ms_per_second);
        if (proc_ending())
            return;
        const std::uint32_t elapsed = msclock() - last_sample_clock;
        last_sample_clock += elapsed;
        ms_up_at_last_sample += elapsed;

        port_rates_update(elapsed);
        stat_forall(stat_sample);
        if (samples % samples_per_save == 0)
            port_counters_save();
    }
}

void print_figures()
{
    user_printf("Uptime (%i)\n\n", (ms_up_at_last_sample + (msclock() - last_sample_clock)) / ms_per_second);
    user_printf("%-20.20s|%9s|%9s|%9s|\n", "Value", "now", "min", "max");
    stat_forall(stat_print);
    user_printf("\n\n");
}

void rusage_report()
{
    for (const ResourceLimit& limit : resource_limits())
        user_printf("%-20.20s: %12ld %12ld\n", limit.name, limit.current, limit.maximum);
    for (const ResourceUse& use : resource_usage())
        user_printf("%-29s: %12d\n", use.name, use.amount);
}

} // namespace

void stat_restore()
{
    port_counters_load();
    last_sample_clock = msclock();
    ms_up_at_last_sample = 0;
    stat_forall(stat_reset);
}

void stat_start()
{
    proc_start(systat, "SyStat", systat_proc, systat_stack);
}

void cmd_stati(std::string_view arguments)
{
    switch (arguments.empty() ? '\0' : to_lower(arguments.front())) {
    case 'c':
        if (user_is_sysop())
            stat_forall(stat_reset);
        return;
    case 'b':
        return buf_list(nullptr);
    case 'p':
        return port_counters_print();
    case 's':
        return rusage_report();
    default:
        return print_figures();
    }
}

} // namespace kelo
