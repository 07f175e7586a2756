// The cost of the two things that the node does most often: switching processes and taking buffers.
#include "os/context.h"
#include "runners/benchmark.h"
#include "runtime/buffer.h"
#include "runtime/process.h"

#include <cstdlib>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

using namespace kelo;

constexpr int round_trips = 200'000;
constexpr double ns_per_switch = 1e9 / (2 * round_trips);

long allocations = 0;
ucontext_t caller;
ucontext_t partner;

void switch_processes()
{
    for (int i = 0; i < round_trips; ++i)
        task_switch();
}

void swap_contexts()
{
    for (int i = 0; i < round_trips; ++i)
        swapcontext(&caller, &partner);
}

void start_partners()
{
    stack_pool_build(1);
    const auto yield_for_ever = [] {
        for (;;)
            task_switch();
    };
    proc_new("PARTNER", yield_for_ever, max_stack_request);

    const Stack stack = stack_map();
    getcontext(&partner);
    partner.uc_stack = {.ss_sp = stack.base, .ss_size = stack.size};
    const auto swap_for_ever = [] {
        for (;;)
            swapcontext(&partner, &caller);
    };
    makecontext(&partner, swap_for_ever, 0);
}

// Runs `work` in a child that the kernel kills at its first system call other than read, write and exit.
bool makes_system_calls(void (*work)())
{
    const pid_t child = fork();
    if (child == 0) {
        if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_STRICT) != 0)
            _exit(EXIT_FAILURE);
        work();
        syscall(SYS_exit, EXIT_SUCCESS);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status != 0;
}

long allocations_for_buffers()
{
    constexpr unsigned pool_size = 200;
    buf_init(usual_reserve, pool_size);
    const long before = allocations;
    bufqueue queue;
    for (int i = 0; i < round_trips; ++i) {
        qwrite(queue, sgetbuf(usual_reserve));
        freebuf(qread(queue));
    }
    return allocations - before;
}

} // namespace

extern "C" void* __real_malloc(std::size_t size);
extern "C" void* __wrap_malloc(std::size_t size)
{
    ++allocations;
    return __real_malloc(size);
}

int main()
{
    start_partners();
    benchmark::report("kelo: process switch / swapcontext", benchmark::best_seconds(switch_processes) * ns_per_switch,
                      benchmark::best_seconds(swap_contexts) * ns_per_switch, "ns", 0.2);
    benchmark::report_count("kelo: runs of 400000 switches that made a system call",
                            makes_system_calls(switch_processes), 0);
    benchmark::report_count("kelo: allocations in taking and freeing 200000 buffers", allocations_for_buffers(), 0);
}
