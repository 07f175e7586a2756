// Cooperative processes. Exactly one runs at a time, until it waits or yields, so whatever it does between two such
// calls is atomic. Wake-ups are counted: a trigger that comes before the wait is not lost.
#pragma once

#include "os/context.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

struct bytelock;
struct User;

// A process control block. A pointer to one stays safe to trigger after its process has ended.
struct pcb {
    std::string name;
    std::uint32_t id = 0;      // what `ps` shows and `stop` takes
    User* user = nullptr;      // null for a system process
    bool stop = true;          // a process that accepts `stop` clears this and polls it
    bool ending = false;       // the node is being reset: the process returns from its entry when it next wakes
    unsigned script_depth = 0; // scripts that are running inside one another
    const bytelock* lock_wait = nullptr;
    const void* waits_at = nullptr; // the code that last waited, yielded or slept here: where one that hangs is found

    // The rest belongs to the scheduler.
    struct Links {
        pcb* next = nullptr;
        pcb* previous = nullptr;
    };
    bool exists = false;
    bool dropped = false;       // the block of a process that never ended, kept with its stack and never used again
    std::uint32_t triggers = 0; // 0 while blocked, else 1 + the triggers not yet consumed
    Links ready;
    Links all;
    Stack stack;
    pcb* stack_owner = nullptr; // the block of the pool that the stack belongs to
    Context context;
    void (*entry)(void*) = nullptr;
    void* argument = nullptr;
};

// The most stack that a process may ask for.
constexpr std::size_t max_stack_request = 6144;

// Gives the running program, which is the first process, its name.
void proc_init_main(std::string_view name);

// Makes the pool of `count` stacks, which bounds the number of further processes. False without memory. Called
// again, while no process but the first exists, it makes the pool anew.
bool stack_pool_build(std::size_t count);

// Stacks left in the pool. While there is none, creating a process waits; who must not wait asks here first.
std::size_t stack_avail();

// Starts the process that returns the stacks of ended processes to the pool.
void ghostbuster_start();

// Creates a process that runs `entry` from the creator's next switch on, and ends when `entry` returns. Waits while
// no stack is free. Null when `stack_size` is more than `max_stack_request`.
pcb* proc_spawn(std::string_view name, void (*entry)(void*), std::size_t stack_size, void* argument);
pcb* proc_new(std::string_view name, void (*entry)(), std::size_t stack_size);

// `proc_spawn` for a function that takes a reference: proc_spawn<serve>("NAME", 1024, device).
template <auto entry, class T>
pcb* proc_spawn(std::string_view name, std::size_t stack_size, T& argument)
{
    return proc_spawn(name, [](void* object) { entry(*static_cast<T*>(object)); }, stack_size, &argument);
}

// `proc_new` on a block of the caller's, for a process that lives as long as the node.
void proc_start(pcb& block, std::string_view name, void (*entry)(), std::size_t stack_size);

// Ends the calling process without unwinding its stack. Returning from the entry function is the better way.
[[noreturn]] void proc_end();

// The running process; never null.
pcb* proc_current();

// Bytes of stack that a process has left at this moment.
std::size_t proc_stack_left(const pcb& process = *proc_current());

// Wakes `process`, which then runs next, or counts the trigger if it is awake. Null is ignored.
void proc_trigger(pcb* process);

// Consumes one trigger, blocking until there is one.
void proc_wait();

// Consumes all triggers, blocking until there is one.
void proc_await();

// Lets every other ready process run once.
void task_switch();

// Yields if the 16 ms time slice is over. Long loops call it.
void proc_tick();

// Sleeps at least `ms`, whatever triggers come meanwhile.
void proc_sleep(std::uint32_t ms);

// `proc_await` with a time limit: true when triggered, false when `ms` have passed. While the node is being reset it
// yields once and is false, as `proc_sleep` no longer sleeps then either.
bool proc_wait_ms(std::uint32_t ms);

// Names the process that runs the timers and the select step. Nobody would wake it, so it never blocks: its
// `proc_sleep` yields until the time is over and its `proc_wait_ms` yields once.
void proc_set_timekeeper(pcb* process);
pcb* proc_timekeeper();

// Sets the stop flag of another process and wakes it. False when it does not exist or does not accept the request.
bool proc_stop(pcb* process);

// True when the node is being reset and the running process is to return from its entry.
bool proc_ending();

// Ends every process but the running one, which must be the first: each is asked to stop and woken, and gets up to
// `rounds` switches to return from its entry. One that is still there then is dropped where it waits, and its stack
// is never used again. Then the pool holds every stack, the counters start again and no process keeps the time.
// The number of processes dropped.
std::size_t proc_reset(int rounds = 2000);

// What the resets have dropped since the last call: each process's name and identifier, what it waits for, and the
// address of the code that waited.
struct DroppedProcess {
    std::string name;
    std::uint32_t id = 0;
    bool lock_wait = false; // it waits for a lock
    bool ready = false;     // it was triggered, or yields in a loop, yet never returned
    const void* waits_at = nullptr;
};
std::vector<DroppedProcess> proc_take_dropped();

// The process with this identifier, or null.
pcb* proc_find(std::uint32_t id);

// Every process, beginning with the running one. Valid until the next switch.
std::vector<const pcb*> proc_list();

// True when the running process has woken another since it last got the processor.
bool proc_woke_another();

// True when a process other than the running one is ready to run.
bool proc_others_ready();

// Process switches since the start; wraps.
std::uint32_t proc_switch_count();

} // namespace kelo
