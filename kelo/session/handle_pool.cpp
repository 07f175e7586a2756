#include "session/handle_pool.h"

#include "runtime/process.h"

#include <algorithm>
#include <utility>

namespace kelo {
namespace {

constexpr std::size_t collector_stack = 400;

// Behaves like no connection, but is not free.
constinit const l7_methods claimed_methods;

std::vector<l7_handle> l7_pool;
std::size_t last_taken = 0;
unsigned in_use = 0;
pcb collector;

// Reads each given-up connection to its end. What a busy peer refuses to take, its own layer gives up on.
void l7_gc()
{
    for (proc_await(); !proc_ending(); proc_await()) {
        for (l7_handle& handle : l7_pool) {
            if (l7_owner(handle) != &collector)
                continue;
            task_switch();
            while (buffer* received = l7_owner(handle) == &collector ? l7_recv(handle) : nullptr)
                buf_discard(received);
        }
    }
}

} // namespace

void l7_reset(unsigned size)
{
    l7_pool.assign(size, {});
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
