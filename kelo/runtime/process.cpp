#include "runtime/process.h"

#include "os/clock.h"
#include "os/program.h"
#include "runtime/log.h"
#include "runtime/pipe.h"
#include "runtime/timer.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <utility>

namespace kelo {
namespace {

constexpr std::uint32_t max_triggers = 512;
constexpr std::uint32_t time_slice_ms = 16;
constexpr std::size_t stack_warning_margin = 50;
constexpr std::size_t ghostbuster_stack = 400;

pcb first_process{.name = "main",
                  .id = 1,
                  .exists = true,
                  .triggers = 1,
                  .ready = {&first_process, &first_process},
                  .all = {&first_process, &first_process},
                  .stack = stack_of_program()};

pcb* current = &first_process;
pcb* timekeeper = nullptr;
std::uint32_t last_id = first_process.id;
std::uint32_t switch_count = 0;
std::uint32_t noted_slice = 0;
bool woke_another = false;

// Every stack comes with a control block, and neither is ever freed: a stale pointer to an ended process stays
// harmless, and the oldest free block is the one that is used again.
std::deque<pcb>& pool = *new std::deque<pcb>;
std::size_t pool_size = 0;
bytepipe* free_blocks = nullptr;

pcb ghostbuster;
bytepipe* ended_blocks = nullptr;

std::vector<DroppedProcess>& dropped_processes = *new std::vector<DroppedProcess>;

using Ring = pcb::Links pcb::*;

void link_behind_current(Ring ring, pcb* process)
{
    pcb* const successor = (current->*ring).next;
    process->*ring = {successor, current};
    (successor->*ring).previous = process;
    (current->*ring).next = process;
}

// The process keeps its own links, so the switch away from it still finds its successor.
void unlink_current(Ring ring)
{
    const pcb::Links links = current->*ring;
    (links.previous->*ring).next = links.next;
    (links.next->*ring).previous = links.previous;
}

// Makes the next ready process the current one and returns the former.
pcb* advance()
{
    ++switch_count;
    woke_another = false;
    return std::exchange(current, current->ready.next);
}

void leave_ready_ring()
{
    // The timekeeper never blocks, so only a program without one can get here.
    if (current->ready.next == current) {
        netlog("!every process is waiting");
        os_exit(EXIT_FAILURE);
    }
    current->triggers = 0;
    unlink_current(&pcb::ready);
}

void run_entry()
{
    current->entry(current->argument);
    proc_end();
}

pcb* stack_get(std::size_t size)
{
    if (size > max_stack_request) {
        netlog("!Stack too big");
        return nullptr;
    }
    return pipe_get<pcb*>(free_blocks);
}

void stack_put(pcb* block)
{
    stack_clear(block->stack);
    pipe_put(free_blocks, block);
}

void proc_create(pcb& block, std::string_view name, void (*entry)(void*), void* argument, pcb* stack_owner)
{
    block = {.name = std::string(name),
             .id = ++last_id,
             .exists = true,
             .stack = stack_owner->stack,
             .stack_owner = stack_owner,
             .entry = entry,
             .argument = argument};
    context_init(block.context, block.stack, run_entry);
    link_behind_current(&pcb::all, &block);
    proc_trigger(&block);
}

void call_without_argument(void* entry)
{
    reinterpret_cast<void (*)()>(entry)();
}

void reap_ended_processes()
{
    while (!current->ending) {
        if (pipe_count(ended_blocks) == 0)
            proc_wait();
        else
            stack_put(pipe_get<pcb*>(ended_blocks));
    }
}

std::uint32_t current_slice()
{
    return msclock() / time_slice_ms;
}

void switch_away();

void tick()
{
    if (current_slice() == noted_slice)
        return;
    noted_slice = current_slice();
    switch_away();
    noted_slice = current_slice();
}

void start_alarm(timer_entry& alarm, std::uint32_t ms)
{
    timer_init(alarm, [](void* sleeper) { proc_trigger(static_cast<pcb*>(sleeper)); }, current);
    timer_start(alarm, ms);
}

} // namespace

void proc_init_main(std::string_view name)
{
    first_process.name = name;
}

bool stack_pool_build(std::size_t count)
{
    // With room for every block, ending a process never waits.
    pipe_delete(std::exchange(free_blocks, pipe_create(count * sizeof(pcb*))));
    pipe_delete(std::exchange(ended_blocks, pipe_create(count * sizeof(pcb*))));
    if (!free_blocks || !ended_blocks)
        return false;
    pool_size = count;
    std::size_t blocks = 0;
    for (pcb& block : pool) {
        if (block.dropped || blocks == count)
            continue;
        stack_clear(block.stack);
        pipe_put(free_blocks, &block);
        ++blocks;
    }
    for (; blocks < count; ++blocks) {
        const Stack stack = stack_map();
        if (!stack.base)
            return false;
        pool.push_back({.stack = stack});
        pipe_put(free_blocks, &pool.back());
    }
    return true;
}

std::size_t stack_avail()
{
    return pipe_count(free_blocks) / sizeof(pcb*);
}

void ghostbuster_start()
{
    proc_start(ghostbuster, "Ghostbuster", reap_ended_processes, ghostbuster_stack);
}

pcb* proc_spawn(std::string_view name, void (*entry)(void*), std::size_t stack_size, void* argument)
{
    pcb* const block = stack_get(stack_size);
    if (block)
        proc_create(*block, name, entry, argument, block);
    return block;
}

pcb* proc_new(std::string_view name, void (*entry)(), std::size_t stack_size)
{
    return proc_spawn(name, call_without_argument, stack_size, reinterpret_cast<void*>(entry));
}

void proc_start(pcb& block, std::string_view name, void (*entry)(), std::size_t stack_size)
{
    if (pcb* owner = stack_get(stack_size))
        proc_create(block, name, call_without_argument, reinterpret_cast<void*>(entry), owner);
}

void proc_end()
{
    if (const std::size_t left = stack_unused(current->stack); left < stack_warning_margin)
        netlog("!%ld bytes stack left", left);
    pipe_put(ended_blocks, current->stack_owner);
    if (ghostbuster.exists)
        proc_trigger(&ghostbuster);

    current->exists = false;
    current->user = nullptr;
    unlink_current(&pcb::all);
    leave_ready_ring();
    pcb* const ended = advance();
    context_leave(ended->context, current->context);
}

pcb* proc_current()
{
    return current;
}

std::size_t proc_stack_left(const pcb& process)
{
    void* const top = &process == current ? __builtin_frame_address(0) : process.context.stack_pointer;
    const std::ptrdiff_t left = static_cast<std::byte*>(top) - process.stack.base;
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(left, 0));
}

void proc_trigger(pcb* process)
{
    if (!process)
        return;
    if (!process->exists) {
        netlog("!triggering undefined process %p", process->id);
        return;
    }
    if (process->triggers == 0) {
        link_behind_current(&pcb::ready, process);
        woke_another = true;
    }
    process->triggers = std::min(process->triggers + 1, max_triggers);
}

namespace {

// The waits that follow are the public ones less the note of where their caller waits, so that they may call each
// other and the note still names the code outside.
void switch_away()
{
    pcb* const suspended = advance();
    if (suspended != current)
        context_switch(suspended->context, current->context);
}

void wait_once()
{
    if (current->triggers > 1) {
        --current->triggers;
        tick();
        return;
    }
    leave_ready_ring();
    switch_away();
}

void await_all()
{
    current->triggers = std::min<std::uint32_t>(current->triggers, 2);
    wait_once();
}

} // namespace

void proc_wait()
{
    current->waits_at = __builtin_return_address(0);
    wait_once();
}

void proc_await()
{
    current->waits_at = __builtin_return_address(0);
    await_all();
}

void task_switch()
{
    current->waits_at = __builtin_return_address(0);
    switch_away();
}

void proc_tick()
{
    current->waits_at = __builtin_return_address(0);
    tick();
}

void proc_sleep(std::uint32_t ms)
{
    current->waits_at = __builtin_return_address(0);
    if (current->ending) {
        switch_away();
        return;
    }
    if (current == timekeeper) {
        for (const std::uint32_t end = msclock() + ms; !clock_reached(msclock(), end);)
            switch_away();
        return;
    }
    timer_entry alarm;
    start_alarm(alarm, ms);
    while (alarm.queued && !current->ending)
        await_all();
}

bool proc_wait_ms(std::uint32_t ms)
{
    current->waits_at = __builtin_return_address(0);
    if (current == timekeeper || current->ending) {
        switch_away();
        return false;
    }
    timer_entry alarm;
    start_alarm(alarm, ms);
    await_all();
    return timer_stop(alarm);
}

void proc_set_timekeeper(pcb* process)
{
    timekeeper = process;
}

pcb* proc_timekeeper()
{
    return timekeeper;
}

bool proc_ending()
{
    return current->ending;
}

namespace {

bool others_exist()
{
    return current->all.next != current;
}

// Takes a process that never returned out of both lists. Its block and stack may still hold the only pointers to what
// it owned, so both stay as they are, and the pool is made up with fresh ones.
void drop(pcb& process)
{
    for (const Ring ring : {&pcb::all, &pcb::ready}) {
        const pcb::Links links = process.*ring;
        if (process.triggers == 0 && ring == &pcb::ready)
            continue;
        (links.previous->*ring).next = links.next;
        (links.next->*ring).previous = links.previous;
    }
    process.exists = false;
    process.triggers = 0;
    process.stack_owner->dropped = true;
}

} // namespace

std::size_t proc_reset(int rounds)
{
    if (current != &first_process)
        os_fail("reset outside the first process");
    for (pcb* process = current->all.next; process != current; process = process->all.next) {
        process->ending = true;
        process->stop = true;
        proc_trigger(process);
    }
    for (int round = 0; round < rounds && others_exist(); ++round)
        switch_away();

    std::size_t dropped = 0;
    for (; others_exist(); ++dropped) {
        pcb& process = *current->all.next;
        dropped_processes.push_back({.name = process.name,
                                     .id = process.id,
                                     .lock_wait = process.lock_wait != nullptr,
                                     .ready = process.triggers != 0,
                                     .waits_at = process.waits_at});
        drop(process);
    }
    if (free_blocks && !stack_pool_build(pool_size))
        os_fail("stack pool");
    current->ready = current->all = {current, current};
    current->triggers = 1;
    timekeeper = nullptr;
    last_id = first_process.id;
    woke_another = false;
    return dropped;
}

std::vector<DroppedProcess> proc_take_dropped()
{
    return std::exchange(dropped_processes, {});
}

bool proc_stop(pcb* process)
{
    if (!process || process == current || !process->exists || process->stop)
        return false;
    process->stop = true;
    proc_trigger(process);
    return true;
}

pcb* proc_find(std::uint32_t id)
{
    pcb* process = current;
    while (process->id != id) {
        process = process->all.next;
        if (process == current)
            return nullptr;
    }
    return process;
}

std::vector<const pcb*> proc_list()
{
    std::vector<const pcb*> processes{current};
    for (const pcb* process = current->all.next; process != current; process = process->all.next)
        processes.push_back(process);
    return processes;
}

bool proc_woke_another()
{
    return woke_another;
}

bool proc_others_ready()
{
    return proc_current()->ready.next != proc_current();
}

std::uint32_t proc_switch_count()
{
    return switch_count;
}

} // namespace kelo
