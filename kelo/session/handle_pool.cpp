#include "session/handle_pool.h"

#include "ax25/link.h"
#include "command/node_config.h"
#include "os/clock.h"
#include "runtime/process.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <utility>

namespace kelo {
namespace {

constexpr std::size_t collector_stack = 400;

// A peer that is still busy this many busy delays after its connection was given up is taken to stay busy for ever.
constexpr std::uint32_t busy_delays_allowed = 3;
constexpr std::uint32_t collector_round_ms = 10000;

// Behaves like no connection, but is not free.
constinit const l7_methods claimed_methods;

std::vector<l7_handle> l7_pool;
std::vector<std::uint32_t> given_up_at; // for each handle of the pool, when GC got it
std::size_t last_taken = 0;
unsigned in_use = 0;
pcb collector;

std::optional<std::size_t> pool_index(const l7_handle& handle)
{
    const std::less_equal<const l7_handle*> not_after;
    if (l7_pool.empty() || !not_after(l7_pool.data(), &handle) || !not_after(&handle, &l7_pool.back()))
        return std::nullopt;
    return static_cast<std::size_t>(&handle - l7_pool.data());
}

bool peer_is_busy(const l7_stat& status)
{
    constexpr auto code = [](LinkState state) { return static_cast<std::uint32_t>(state) - 1; };
    constexpr std::array busy_states{LinkState::remote_busy,           LinkState::both_busy,
                                     LinkState::waiting_remote_busy,   LinkState::waiting_both_busy,
                                     LinkState::rejecting_remote_busy, LinkState::rejecting_both_busy};
    return std::ranges::any_of(busy_states, [&](LinkState state) { return status.state == code(state); });
}

// Nobody reads what such a peer refuses to take, so its connection goes without it and frees the buffers it holds.
void end_if_busy_too_long(l7_handle& handle)
{
    std::uint32_t& since = given_up_at[*pool_index(handle)];
    const std::uint32_t patience = busy_delays_allowed * node_config.transport.bsydelay;
    if (!peer_is_busy(l7_status(handle)) || !clock_reached(msclock(), since + patience))
        return;
    since = msclock();
    l7_disc(handle);
}

// Drains every handle given to the collector. True while one of them is still open and so is to be watched.
bool collect()
{
    bool watching = false;
    for (l7_handle& handle : l7_pool) {
        if (l7_owner(handle) != &collector)
            continue;
        task_switch();
        while (buffer* received = l7_owner(handle) == &collector ? l7_recv(handle) : nullptr)
            buf_discard(received);
        if (l7_owner(handle) == &collector) {
            end_if_busy_too_long(handle);
            watching = true;
        }
    }
    return watching;
}

// Wakes on a round's time only while a given-up connection may stay busy; with none it waits for `l7_close`.
void wait_for_work(bool watching)
{
    if (watching)
        proc_wait_ms(collector_round_ms);
    else
        proc_await();
}

void l7_gc()
{
    for (wait_for_work(false); !proc_ending(); wait_for_work(collect())) {
    }
}

} // namespace

void l7_pool_reset(unsigned size)
{
    l7_pool.assign(size, {});
    given_up_at.assign(size, 0);
    last_taken = 0;
    in_use = 0;
}

void l7_start()
{
    proc_start(collector, "GC", l7_gc, collector_stack);
}

unsigned l7_used()
{
    return in_use;
}

// Incoming connections take the pool's last handles even while terminal channels count against it.
unsigned l7_avail()
{
    return l7_pool.size() - std::min<std::size_t>(in_use, l7_pool.size());
}

void l7_close(CheckedHandle handle)
{
    if (const std::optional<std::size_t> index = pool_index(*handle))
        given_up_at[*index] = msclock();
    l7_setowner(handle, &collector);
    l7_disc(handle);
    proc_trigger(&collector);
}

l7_handle* l7_findowner(const pcb* process, const l7_handle* except)
{
    const auto found = std::ranges::find_if(
        l7_pool, [&](l7_handle& handle) { return &handle != except && l7_owner(handle) == process; });
    return found == l7_pool.end() ? nullptr : &*found;
}

l7_handle* l7_alloc()
{
    for (std::size_t tries = 0; tries < l7_pool.size(); ++tries) {
        last_taken = (last_taken + 1) % l7_pool.size();
        if (l7_pool[last_taken].is_free())
            return &l7_pool[last_taken];
    }
    return nullptr;
}

void l7_claim(l7_handle& handle)
{
    handle.methods = &claimed_methods;
    ++in_use;
}

void l7_transfer(l7_handle& from, l7_handle& to)
{
    to = std::exchange(from, {});
}

void l7_release(l7_handle& handle)
{
    handle = {};
    --in_use;
}

} // namespace kelo
