#include "tests/support/processes.h"

#include "main/startup.h"
#include "runtime/descriptor_io.h"
#include "runtime/timer.h"

#include <cstdlib>
#include <memory>

namespace kelo::test {
namespace {

// A process that polls is always ready, so "nothing left to do" has to be a number of rounds.
constexpr int rounds_to_settle = 200;
constexpr int rounds_per_ms = 4;

pcb* test_body = nullptr;

void keep_time()
{
    for (int round = 0; !proc_ending(); ++round) {
        timer_run();
        os_poll();
        if (test_body->triggers != 0) {
            round = 0;
        } else if (!proc_others_ready() || round >= rounds_per_ms) {
            advance_clock(1);
            round = 0;
        }
    }
}

void run_body(void* argument)
{
    const std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(argument));
    (*body)();
}

} // namespace

void start_processes(std::size_t stacks)
{
    if (proc_timekeeper())
        return;
    constexpr std::size_t own_stacks = 2;
    test_body = proc_current();
    proc_init_main("TEST");
    if (!stack_pool_build(stacks + own_stacks))
        std::abort();
    ghostbuster_start();
    proc_set_timekeeper(proc_new("CLOCK", keep_time, max_stack_request));
    task_switch();
}

pcb* spawn(std::string_view name, std::function<void()> body)
{
    start_processes();
    return proc_spawn(name, run_body, max_stack_request, new std::function<void()>(std::move(body)));
}

void end_processes()
{
    if (proc_list().size() > 1)
        node_reset();
}

void settle()
{
    start_processes();
    for (int round = 0; round < rounds_to_settle; ++round)
        task_switch();
}

void run_for(std::uint32_t ms)
{
    settle();
    proc_sleep(ms);
    settle();
}

bool run_until(const std::function<bool()>& condition, std::uint32_t limit_ms)
{
    settle();
    for (const std::uint32_t end = msclock() + limit_ms; !condition(); proc_sleep(1))
        if (clock_reached(msclock(), end))
            return false;
    return true;
}

} // namespace kelo::test
