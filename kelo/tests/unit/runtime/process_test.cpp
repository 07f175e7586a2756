#include "runtime/process.h"

#include "runtime/lock.h"
#include "runtime/pipe.h"
#include "tests/support/files.h"
#include "tests/support/processes.h"

#include <gmock/gmock.h>

#include <map>

namespace kelo {
namespace {

using namespace test;
using testing::HasSubstr;

pcb* spawn_counter(void (*wait)(), int& wakeups)
{
    return spawn("COUNT", [wait, &wakeups] {
        for (wait(); !proc_ending(); wait())
            ++wakeups;
    });
}

TEST(Process, ATriggeredProcessRunsBeforeTheOthersThatAreReady)
{
    std::string order;
    pcb* sleeper = spawn("S", [&] {
        proc_wait();
        order += 'S';
    });
    settle();
    spawn("A", [&] { order += 'A'; });
    spawn("B", [&] { order += 'B'; });
    proc_trigger(sleeper);
    EXPECT_EQ(order, "");
    task_switch();
    EXPECT_EQ(order, "SBA");
}

TEST(Process, WaitCountsTriggersUpToALimitAndAwaitCollapsesThem)
{
    int waits = 0;
    int awaits = 0;
    pcb* waiting = spawn_counter(proc_wait, waits);
    pcb* awaiting = spawn_counter(proc_await, awaits);
    settle();
    for (int i = 0; i < 600; ++i) {
        proc_trigger(waiting);
        proc_trigger(awaiting);
    }
    settle();
    EXPECT_EQ(waits, 512);
    EXPECT_EQ(awaits, 2); // the wake-up itself, and one for the whole burst behind it
}

[[gnu::noinline, gnu::optimize("O2")]] double mix(double real, std::uint32_t whole, void (*pause)())
{
    std::uint32_t a = whole + 1, b = whole * 3, c = whole ^ 5, d = whole * 7, e = whole + 11, f = whole * 13;
    for (int i = 0; i < 20; ++i) {
        pause();
        a += b, b ^= c, c += d, d ^= e, e += f, f ^= a;
        real = real * 1.5 + i;
    }
    return real + a + b + c + d + e + f;
}

TEST(Process, RegistersSurviveSwitches)
{
    std::array<double, 3> results{};
    for (std::uint32_t i = 0; i < results.size(); ++i)
        spawn("MIX", [&results, i] { results.at(i) = mix(i + 0.25, i * 1000, task_switch); });
    settle();
    for (std::uint32_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(results.at(i), mix(i + 0.25, i * 1000, [] {}));
}

TEST(Process, TickYieldsOncePerTimeSlice)
{
    start_processes();
    set_msclock(160);
    proc_tick();
    const std::uint32_t switches = proc_switch_count();
    advance_clock(15);
    proc_tick();
    EXPECT_EQ(proc_switch_count(), switches);
    advance_clock(1);
    proc_tick();
    EXPECT_GT(proc_switch_count(), switches);
}

TEST(Process, SleepIgnoresTriggersAndCrossesTheClockWrap)
{
    std::uint32_t slept = 0;
    pcb* sleeper = spawn("SLEEP", [&] {
        proc_sleep(3000);
        slept = msclock() - start_msclock;
    });
    run_for(100);
    proc_trigger(sleeper);
    run_for(5000);
    EXPECT_EQ(slept, 3000U);
}

// Letting time pass ends by itself, however long, so it is no wait in vain; a wait that nothing ends is reported
// once, and the second time it ends the program, where it would be reported again and again until the runner gave up.
TEST(Process, OnlyAWaitThatNothingEndsIsTakenForAHang)
{
    constexpr std::uint32_t longer = 2 * longest_wait_ms + 60'000;
    run_for(longer);
    EXPECT_EQ(msclock() - start_msclock, longer);

    EXPECT_DEATH(
        {
            start_processes();
            proc_wait();
        },
        "waited 3600 s of node time in vain, and nothing ended its wait");
}

TEST(Process, TimedWaitTellsATriggerFromTheTimeOut)
{
    start_processes();
    EXPECT_FALSE(proc_wait_ms(500));
    EXPECT_EQ(msclock() - start_msclock, 500U);

    spawn("WAKER", [waiter = proc_current()] {
        proc_sleep(100);
        proc_trigger(waiter);
    });
    EXPECT_TRUE(proc_wait_ms(500));
    EXPECT_EQ(msclock() - start_msclock, 600U);

    proc_trigger(proc_current());
    EXPECT_TRUE(proc_wait_ms(500));
    EXPECT_EQ(msclock() - start_msclock, 600U);
}

TEST(Process, TheTimekeeperNeverBlocks)
{
    spawn("TICKER", [] {
        for (; !proc_ending(); task_switch())
            advance_clock(1);
    });
    proc_set_timekeeper(proc_current());
    proc_wait_ms(500);
    EXPECT_EQ(msclock() - start_msclock, 1U);
    proc_sleep(3000);
    EXPECT_EQ(msclock() - start_msclock, 3001U);
}

TEST(Process, AResetEndsWhatEndsOnTheFlagAndNamesWhatItDrops)
{
    spawn("ENDS", [] {
        while (!proc_ending())
            proc_wait();
    });
    spawn("SPINS", [] {
        for (;;)
            task_switch();
    });
    spawn("BLOCKS", [] {
        for (;;)
            proc_wait();
    });
    settle();
    EXPECT_EQ(proc_reset(100), 2U);
    std::map<std::string, DroppedProcess> dropped;
    for (const DroppedProcess& process : proc_take_dropped())
        dropped[process.name] = process;
    ASSERT_EQ(dropped.size(), 2U);
    EXPECT_TRUE(dropped["SPINS"].ready);
    EXPECT_FALSE(dropped["BLOCKS"].ready || dropped["BLOCKS"].lock_wait);
    EXPECT_NE(dropped["BLOCKS"].waits_at, nullptr);
    EXPECT_TRUE(proc_take_dropped().empty());
}

TEST(Process, OnlyAProcessThatAgreesIsStopped)
{
    pcb* stubborn = spawn("NO", proc_wait);
    pcb* willing = spawn("YES", [] {
        for (proc_current()->stop = false; !proc_current()->stop;)
            proc_wait();
    });
    settle();
    const std::uint32_t id = willing->id;
    EXPECT_FALSE(proc_stop(stubborn));
    EXPECT_TRUE(proc_stop(proc_find(id)));
    EXPECT_FALSE(proc_stop(willing));
    settle();
    EXPECT_EQ(proc_find(id), nullptr);

    proc_trigger(willing);
    EXPECT_THAT(logged(), HasSubstr("triggering undefined process"));
}

TEST(Process, CreationWaitsForAStackAndEveryStackComesBack)
{
    start_processes(3);
    int finished = 0;
    for (int i = 0; i < 30; ++i)
        spawn("SHORT", [&] {
            task_switch();
            ++finished;
        });
    EXPECT_LT(finished, 30);
    EXPECT_GE(finished, 27);
    settle();
    EXPECT_EQ(finished, 30);
    EXPECT_EQ(stack_avail(), 3U);
    EXPECT_EQ(logged(), "");

    EXPECT_EQ(proc_new("BIG", proc_wait, max_stack_request + 1), nullptr);
    EXPECT_THAT(logged(), HasSubstr("Stack too big"));
    EXPECT_EQ(stack_avail(), 3U);
}

TEST(Process, StackUseIsMeasuredAndForgottenWithItsProcess)
{
    start_processes(1);
    constexpr std::size_t depth = 70'000;
    pcb* deep = spawn("DEEP", [] {
        static_cast<volatile char*>(__builtin_alloca(depth))[0] = 1;
        proc_wait();
    });
    settle();
    const Stack stack = deep->stack;
    EXPECT_LE(stack_unused(stack), stack.size - depth);
    EXPECT_GT(stack_unused(stack), stack.size - depth - 10'000);
    proc_trigger(deep);
    settle();
    EXPECT_EQ(stack_unused(stack), stack.size);
}

TEST(Lock, AWaiterGetsTheLockWhenItIsReleased)
{
    start_processes();
    bytelock lock;
    const std::uint32_t switches = proc_switch_count();
    lock_byte(lock);
    EXPECT_EQ(proc_switch_count(), switches);

    bool entered = false;
    pcb* waiter = spawn("WAITER", [&] {
        const LockGuard guard(lock);
        entered = true;
    });
    settle();
    EXPECT_FALSE(entered);
    EXPECT_EQ(waiter->lock_wait, &lock);
    unlock_byte(lock);
    settle();
    EXPECT_TRUE(entered);
    EXPECT_FALSE(lock.taken);
}

TEST(Lock, ReadersShareAndAWriterExcludes)
{
    rwlock lock;
    std::string order;
    rw_rlock(lock);
    rw_rlock(lock);
    pcb* writer = spawn("WRITER", [&] {
        const WriteGuard guard(lock);
        order += 'W';
        proc_wait();
    });
    rw_runlock(lock);
    settle();
    EXPECT_EQ(order, "");
    rw_runlock(lock);
    settle();
    for (int i = 0; i < 2; ++i)
        spawn("READER", [&] {
            const ReadGuard guard(lock);
            order += 'r';
        });
    settle();
    EXPECT_EQ(order, "W");
    proc_trigger(writer);
    settle();
    EXPECT_EQ(order, "Wrr");
}

TEST(Pipe, RecordsMoveWholeAndInOrderAcrossTheEnd)
{
    bytepipe* pipe = pipe_create(8);
    pipe_write(pipe, "abcdef", 6);
    spawn("WRITER", [&] {
        pipe_write(pipe, "ghij", 4);
        pipe_write(pipe, "klmnopqr", 8);
    });
    const auto take = [&](std::size_t count) {
        std::string text(count, '?');
        pipe_read(pipe, text.data(), count);
        return text;
    };
    EXPECT_EQ(take(1), "a");
    settle();
    EXPECT_EQ(pipe_count(pipe), 5U);
    EXPECT_EQ(take(1), "b");
    EXPECT_EQ(take(8), "cdefghij");
    EXPECT_EQ(take(8), "klmnopqr");
    pipe_delete(pipe);
}

} // namespace
} // namespace kelo
