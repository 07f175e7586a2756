#include "runtime/timer.h"

#include "os/clock.h"

#include <algorithm>
#include <limits>

namespace kelo {
namespace {

// Anything further ahead would compare as long past.
constexpr std::uint32_t longest_delay_ms = std::numeric_limits<std::int32_t>::max() - 3'600'000;

// The running timers follow this record in the order in which they will fire.
timer_entry head;

void link_behind(timer_entry& predecessor, timer_entry& timer)
{
    timer.previous = &predecessor;
    timer.next = predecessor.next;
    if (timer.next)
        timer.next->previous = &timer;
    predecessor.next = &timer;
    timer.queued = true;
}

} // namespace

timer_entry::~timer_entry()
{
    timer_stop(*this);
}

void timer_init(timer_entry& timer, void (*callback)(void*), void* argument)
{
    timer_stop(timer);
    timer.callback = callback;
    timer.argument = argument;
}

void timer_start(timer_entry& timer, std::uint32_t ms)
{
    timer_start_at(timer, msclock() + std::min(ms, longest_delay_ms));
}

void timer_start_at(timer_entry& timer, std::uint32_t when)
{
    // Most restarts postpone a timer, and its new place then lies behind the old one.
    timer_entry* place = timer.queued && clock_reached(when, timer.expiry) ? timer.previous : &head;
    timer_stop(timer);
    while (place->next && clock_reached(when, place->next->expiry))
        place = place->next;
    timer.expiry = when;
    link_behind(*place, timer);
}

bool timer_stop(timer_entry& timer)
{
    if (!timer.queued)
        return false;
    timer.previous->next = timer.next;
    if (timer.next)
        timer.next->previous = timer.previous;
    timer.queued = false;
    return true;
}

std::uint32_t timer_next_ms(std::uint32_t limit)
{
    const std::uint32_t now = msclock();
    if (!head.next)
        return limit;
    return clock_reached(now, head.next->expiry) ? 0 : std::min(limit, head.next->expiry - now);
}

void timer_reset()
{
    while (head.next)
        timer_stop(*head.next);
}

void timer_run()
{
    const std::uint32_t now = msclock();
    while (head.next && clock_reached(now, head.next->expiry)) {
        timer_entry& timer = *head.next;
        timer_stop(timer);
        timer.callback(timer.argument);
    }
}

} // namespace kelo
