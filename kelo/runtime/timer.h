// One-shot timers on the millisecond clock. Their callbacks run in the HDLC process.
#pragma once

#include <cstdint>

namespace kelo {

// Owned by its user. It stops itself when it goes away, and cannot be copied, as the list of running timers holds its
// address.
struct timer_entry {
    timer_entry() = default;
    timer_entry(const timer_entry&) = delete;
    timer_entry& operator=(const timer_entry&) = delete;
    ~timer_entry();

    std::uint32_t expiry = 0; // an `msclock` value
    bool queued = false;
    timer_entry* next = nullptr;
    timer_entry* previous = nullptr;
    void (*callback)(void*) = nullptr;
    void* argument = nullptr;
};

// Says what `timer` does when it fires, and stops it if it is running.
void timer_init(timer_entry& timer, void (*callback)(void*), void* argument);

// `timer_init` for a function that takes a reference: timer_init<t1_expired>(link.t1, link).
template <auto callback, class T>
void timer_init(timer_entry& timer, T& argument)
{
    timer_init(timer, [](void* object) { callback(*static_cast<T*>(object)); }, &argument);
}

// Starts or restarts `timer` to fire in `ms`, at most 24 days. Timers that expire together fire in starting order.
void timer_start(timer_entry& timer, std::uint32_t ms);

// As `timer_start`, for the `msclock` value `when`.
void timer_start_at(timer_entry& timer, std::uint32_t when);

// Stops `timer`. False when it was not running.
bool timer_stop(timer_entry& timer);

// The milliseconds until the next timer fires, but at most `limit`.
std::uint32_t timer_next_ms(std::uint32_t limit);

// Forgets every running timer, as if each had been stopped.
void timer_reset();

// Fires every expired timer. A callback may start and stop timers, its own among them.
void timer_run();

} // namespace kelo
