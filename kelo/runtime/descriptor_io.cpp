#include "runtime/descriptor_io.h"

#include "os/clock.h"
#include "os/descriptor.h"
#include "os/error.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "runtime/timer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kelo {
namespace {

// `waiters[i]` waits for `watches[i]`, and is null once it has been woken.
std::vector<ReadWatch> watches;
std::vector<pcb*> waiters;

std::ptrdiff_t index_of(int fd)
{
    return std::ranges::find(watches, fd, &ReadWatch::fd) - watches.begin();
}

// Once no other process has wanted the processor for some rounds, only input or a timer can bring work, and a thousand
// wake-ups a second would just warm the machine.
std::uint32_t idle_time_ms()
{
    constexpr unsigned rounds_until_doze = 10;
    constexpr std::uint32_t longest_doze_ms = 20;
    static unsigned quiet_rounds = 0;
    quiet_rounds = proc_others_ready() ? 0 : std::min(quiet_rounds + 1, rounds_until_doze);
    return quiet_rounds < rounds_until_doze ? 1 : timer_next_ms(longest_doze_ms);
}

// Whoever the timekeeper has just woken should not have to sit out the idle time. That holds for every other round
// only, so that processes which keep waking each other cannot take the whole processor.
int next_timeout_ms()
{
    static bool hurried = false;
    hurried = !hurried && proc_woke_another();
    const std::uint32_t idle_ms = idle_time_ms();
    return hurried ? 0 : os_idle_ms(idle_ms);
}

} // namespace

void os_watch(int fd)
{
    const std::ptrdiff_t index = index_of(fd);
    if (index == std::ssize(watches)) {
        watches.emplace_back();
        waiters.emplace_back();
    }
    watches[index] = {fd};
    waiters[index] = proc_current();
}

bool os_readable(int fd)
{
    const std::ptrdiff_t index = index_of(fd);
    return index != std::ssize(watches) && watches[index].readable;
}

bool os_unwatch(int fd)
{
    const std::ptrdiff_t index = index_of(fd);
    if (index == std::ssize(watches))
        return false;
    const bool readable = watches[index].readable;
    watches.erase(watches.begin() + index);
    waiters.erase(waiters.begin() + index);
    return readable;
}

bool os_waitread(int fd)
{
    os_watch(fd);
    proc_wait();
    return os_unwatch(fd);
}

void os_watch_reset()
{
    watches.clear();
    waiters.clear();
}

void os_poll()
{
    if (!select_readable(watches, next_timeout_ms()))
        netlog("!select: %d %s", os_errno(), os_error_text());
    for (std::size_t i = 0; i < watches.size(); ++i)
        if (watches[i].readable)
            proc_trigger(std::exchange(waiters[i], nullptr));
    task_switch();
}

std::size_t os_read(int fd, std::span<std::uint8_t> bytes, const bool& abort)
{
    bool announced = false;
    while (!abort) {
        const IoResult result = read_some(fd, bytes);
        if (result.status == IoStatus::done)
            return result.count;
        if (is_broken(result.status, announced)) {
            proc_wait_ms(broken_retry_ms);
            announced = false;
        } else {
            announced = os_waitread(fd);
        }
    }
    return 0;
}

int os_getc(int fd, const bool& abort)
{
    std::uint8_t byte = 0;
    return os_read(fd, {&byte, 1}, abort) == 1 ? byte : -1;
}

bool os_write(int fd, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const IoResult result = write_some(fd, bytes);
        if (result.status == IoStatus::failed)
            return false;
        bytes = bytes.subspan(result.count);
        if (!bytes.empty())
            task_switch();
    }
    return true;
}

} // namespace kelo
