// Cooperative processes in a unit test. The test body is the process "TEST". A timekeeper beside it runs the timers
// and the select step, and moves the test clock on only while the body is blocked, so the body may itself sleep or
// wait.
#pragma once

#include "runtime/process.h"
#include "tests/support/test_clock.h"

#include <functional>
#include <string>
#include <string_view>

namespace kelo::test {

// How long the test body may wait without being woken: longer than any wait that a test means, though `run_for` may
// let more time pass. A body that has waited so long for something that does not come, or that yields again and again
// from one place while the clock stands still, is reported, and its TCP calls are made to fail, so that the test goes
// on to fail its checks; one that still waits after as long again ends the program.
constexpr std::uint32_t longest_wait_ms = 3'600'000;

// Takes the reports of processes that wait in vain, with what they waited for. Without a taker, the program ends with a
// message instead.
void on_wait_in_vain(void (*report)(const pcb& process, const std::string& what));

// Reports a process that waits in vain, and where. False when nobody takes the report.
bool report_wait_in_vain(const pcb& process, const std::string& what);

// Builds the stack pool and starts the Ghostbuster and the timekeeper, which leaves `stacks` free. The functions below
// call it themselves; only the first call after a reset of the processes counts.
void start_processes(std::size_t stacks = 32);

// Creates a process that runs `body` from the next switch on.
pcb* spawn(std::string_view name, std::function<void()> body);

// Resets the node now, while what the test has lent to its processes still exists, so that each may still end on its
// stop flag; one that does not end fails the test all the same. For the destructors of what a process may be left
// holding: the end of each test resets the node anyway.
void end_processes();

// Lets the other processes do all they can without time passing.
void settle();

// Lets `ms` pass on the test clock, with timers and processes running.
void run_for(std::uint32_t ms);

// Lets time pass until `condition` holds. False when it still does not after `limit_ms`.
bool run_until(const std::function<bool()>& condition, std::uint32_t limit_ms = 60'000);

} // namespace kelo::test
