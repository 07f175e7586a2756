// Input and output on non-blocking descriptors that suspends the calling process, never the node.
#pragma once

#include "os/descriptor.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kelo {

// Waits until `fd` is readable or the process is triggered for another reason. True when it is readable.
// A descriptor has one reader at a time.
bool os_waitread(int fd);

// `os_waitread` in two halves, for a process that waits for other things too. After `os_watch` the select step
// triggers the caller once when `fd` is readable; `os_readable` tells whether that has happened, and so does
// `os_unwatch`, which ends the watch.
void os_watch(int fd);
bool os_readable(int fd);
bool os_unwatch(int fd);

// Drops every watch, as at the program's start. The processes that waited must have ended.
void os_watch_reset();

// The select step: sleeps up to 1 ms for input, or longer while the node is idle, wakes the processes that wait for it,
// and yields.
void os_poll();

// Whether a read shows that its descriptor has failed or hung up. A raw terminal without input also reads nothing, but
// is not `announced` as readable first. A broken descriptor is readable for ever, so it is left alone for a while.
constexpr bool is_broken(IoStatus read, bool announced)
{
    return read == IoStatus::failed || (read == IoStatus::nothing && announced);
}

constexpr std::uint32_t broken_retry_ms = 1000;

// Waits for input and returns how many bytes were read; 0 when `abort` was set (and the process triggered) first.
// A broken descriptor is tried again and again.
std::size_t os_read(int fd, std::span<std::uint8_t> bytes, const bool& abort);

// `os_read` for one byte; -1 when aborted.
int os_getc(int fd, const bool& abort);

// Writes all bytes, yielding while the descriptor takes none. False, with `os_errno` set, when it fails.
bool os_write(int fd, std::span<const std::uint8_t> bytes);

} // namespace kelo
