#include "runtime/terminal_io.h"

#include "os/error.h"
#include "os/terminal.h"
#include "runtime/descriptor_io.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "runtime/timer.h"

#include <array>

namespace kelo {
namespace {

std::array<std::uint8_t, 256> read_ahead;
std::span<const std::uint8_t> pending;
timer_entry retry_timer;
bool write_failed = false;

// Reads only what the select step has announced, so that polling an idle terminal costs no system call.
void read_announced_input()
{
    const int fd = term_input();
    if (fd < 0 || retry_timer.queued)
        return;
    if (!os_readable(fd)) {
        os_watch(fd);
        return;
    }

    const IoResult result = read_some(fd, read_ahead);
    pending = std::span(read_ahead).first(result.count);
    if (!is_broken(result.status, true)) {
        os_watch(fd);
        return;
    }
    os_unwatch(fd);
    timer_init(retry_timer, [](void* reader) { proc_trigger(static_cast<pcb*>(reader)); }, proc_current());
    timer_start(retry_timer, broken_retry_ms);
}

} // namespace

int con_peek()
{
    if (pending.empty())
        read_announced_input();
    return pending.empty() ? -1 : pending.front();
}

int con_getc()
{
    const int byte = con_peek();
    if (byte >= 0)
        pending = pending.subspan(1);
    return byte;
}

std::uint8_t con_wait()
{
    while (con_peek() < 0) {
        if (proc_ending())
            return con_cancel;
        proc_wait();
    }
    return static_cast<std::uint8_t>(con_getc());
}

void term_write(std::span<const std::uint8_t> bytes)
{
    if (term_output() < 0)
        return;
    const bool written = os_write(term_output(), bytes);
    // The terminal itself listens to the log, so a line for every failure would never end.
    if (!written && !write_failed)
        netlog("write = %d error: %d %s", -1, os_errno(), os_error_text());
    write_failed = !written;
}

void term_putc(std::uint8_t byte)
{
    term_write({&byte, 1});
}

void term_io_reset()
{
    timer_stop(retry_timer);
    pending = {};
    write_failed = false;
}

} // namespace kelo
