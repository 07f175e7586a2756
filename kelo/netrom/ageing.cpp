#include "netrom/ageing.h"

#include "command/node_config.h"
#include "netrom/node_table.h"
#include "os/clock.h"
#include "runtime/process.h"

namespace kelo {
namespace {

constexpr size_t obsolescent_stack = 800;
constexpr size_t cleanup_stack = 1200;

constexpr uint32_t pause_between_countdowns_ms = 500;
constexpr uint32_t cleanup_interval_ms = 3'600'000;
constexpr uint32_t cleanup_delay_ms = 1000;

void age_slime_trail(nr_node& node)
{
    if (node.slime_trail > 1 && is_up(*node.neighbour))
        --node.slime_trail;
    else
        node_unlearn(node);
}

// A route that has run out is dropped when the node's route is next chosen.
void age_routes(nr_node& node)
{
    for (nr_route& route : node.routes)
        if (route.obsolescence != 0)
            --route.obsolescence;
}

void obsolescent()
{
    while (!proc_ending()) {
        proc_sleep(node_config.router.broadca * ms_per_second);
        for (const auto& node : node_table.nodes)
            age_slime_trail(*node);
        proc_sleep(pause_between_countdowns_ms);
        for (const auto& node : node_table.nodes)
            age_routes(*node);
    }
}

// The time of the best node beyond the threshold, which the table must exceed.
uint16_t time_at_threshold()
{
    std::vector<uint16_t> times;
    times.reserve(node_count());
    for (const auto& node : node_table.nodes)
        times.push_back(node->time);
    const auto at_threshold = times.begin() + node_table.threshold();
    std::ranges::nth_element(times, at_threshold);
    return *at_threshold;
}

// The horizon closes in at once, but widens by only a quarter at a time.
void move_horizon(uint32_t target)
{
    const uint32_t widest = nr_horizon + std::max(1, nr_horizon / 4);
    nr_horizon = std::min(target, widest);
}

void cleanup_nodes()
{
    while (!proc_ending()) {
        proc_wait_ms(cleanup_interval_ms);
        if (node_count() > node_table.threshold()) {
            move_horizon(time_at_threshold());
        } else {
            proc_sleep(cleanup_delay_ms);
            move_horizon(unreachable_time);
        }
        nodes_drop_lost();
    }
}

} // namespace

void ageing_start()
{
    proc_new("obsolescent", obsolescent, obsolescent_stack);
    node_table.cleaner = proc_new("cleanup nodes", cleanup_nodes, cleanup_stack);
}

} // namespace kelo
