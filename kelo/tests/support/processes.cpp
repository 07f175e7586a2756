#include "tests/support/processes.h"

#include "ip/tcp/tcb.h"
#include "main/startup.h"
#include "runtime/descriptor_io.h"
#include "runtime/timer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kelo::test {
namespace {

// A process that polls is always ready, so "nothing left to do" has to be a number of rounds.
constexpr int rounds_to_settle = 200;
constexpr int rounds_per_ms = 4;
// Fifty times what any test yields from one place while the clock stands still.
constexpr std::uint32_t most_yields_in_one_place = 10'000'000;

pcb* test_body = nullptr;

void (*wait_reporter)(const pcb& process, const std::string& what) = nullptr;

// Every TCP call on which the body may wait returns: a connection fails as one that timed out, and a listener that is
// waited on hands out such a connection, on which every call fails, rather than a null one that the test would crash
// on.
void fail_tcp_waits()
{
    const std::vector<TcpSocket> records(tcb_table().begin(), tcb_table().end());
    for (const TcpSocket& it : records) {
        if (!it || it->aborted)
            continue;
        if (it->state != TcpState::listen) {
            tcp_abort(*it, tcp_timed_out);
            continue;
        }
        if (!it->opener.waiter)
            continue;
        const TcpSocket failed = std::make_shared<tcb>();
        failed->aborted = true;
        failed->error = tcp_timed_out;
        it->accepted.push_back(failed);
        tcp_wakeup(*it);
    }
}

// Each wait notes its place in the waiting process's block. The keeper leaves this mark there instead, so that a new
// wait shows, however soon the body was woken and waited again.
constexpr char not_waited_since = 0;
const void* body_waits_at = nullptr;

bool body_waited_anew()
{
    if (test_body->waits_at == &not_waited_since)
        return false;
    body_waits_at = std::exchange(test_body->waits_at, &not_waited_since);
    return true;
}

// The first time, the body's TCP calls are made to fail; if it still waits, nothing in reach can end its wait.
void give_up_waiting(const std::string& how_long, bool again)
{
    test_body->waits_at = body_waits_at;
    if (again || !report_wait_in_vain(*test_body, "the test " + how_long + " for what did not come")) {
        std::fprintf(stderr, "the test %s in vain, and nothing ended its wait\n", how_long.c_str());
        std::abort();
    }
    // The place was put back for the report, not by a wait: the same wait goes on being counted.
    test_body->waits_at = &not_waited_since;
    fail_tcp_waits();
}

// A wait that nothing ends: the body blocked while the clock runs on, or yielding from one place while it stands still.
struct Patience {
    std::uint32_t waited_ms = 0;
    std::uint32_t yields = 0;
    std::uint32_t clock_seen = 0;

    void body_ran(const void* waited_before)
    {
        const bool same = body_waits_at == waited_before && msclock() == clock_seen;
        clock_seen = msclock();
        waited_ms = 0;
        if (!same) {
            yields = 0;
        } else if (++yields % most_yields_in_one_place == 0) {
            give_up_waiting("yielded " + std::to_string(most_yields_in_one_place) + " times in one place",
                            yields > most_yields_in_one_place);
        }
    }

    void clock_moved()
    {
        if (++waited_ms % longest_wait_ms == 0)
            give_up_waiting("waited " + std::to_string(longest_wait_ms / ms_per_second) + " s of node time",
                            waited_ms > longest_wait_ms);
    }
};

void keep_time()
{
    Patience patience;
    for (int round = 0; !proc_ending(); ++round) {
        timer_run();
        os_poll();
        if (const void* waited_before = body_waits_at; body_waited_anew())
            patience.body_ran(waited_before);
        if (test_body->triggers != 0) {
            round = 0;
        } else if (!proc_others_ready() || round >= rounds_per_ms) {
            advance_clock(1);
            round = 0;
            patience.clock_moved();
        }
    }
}

void run_body(void* argument)
{
    const std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(argument));
    (*body)();
}

} // namespace

void on_wait_in_vain(void (*report)(const pcb& process, const std::string& what))
{
    wait_reporter = report;
}

bool report_wait_in_vain(const pcb& process, const std::string& what)
{
    if (wait_reporter)
        wait_reporter(process, what);
    return wait_reporter != nullptr;
}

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
    // The timekeeper would take one sleep as long as a wait in vain for one, so a long time passes in shorter sleeps.
    std::uint32_t left = ms;
    do {
        const std::uint32_t slice = std::min(left, longest_wait_ms / 2);
        proc_sleep(slice);
        left -= slice;
    } while (left > 0);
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
