// Bytes from and to the operator's terminal, untranslated.
#pragma once

#include <cstdint>
#include <span>

namespace kelo {

// The next byte without taking it. -1 when none is waiting; the caller is then triggered when one may have come.
int con_peek();

// As `con_peek`, but takes the byte.
int con_getc();

// Cancels what has been typed on the line so far.
constexpr std::uint8_t con_cancel = 0x18;

// Takes the next byte, waiting for it. While the node is being reset, `con_cancel` without waiting.
std::uint8_t con_wait();

// Writes to the terminal, yielding while its output queue is full. Without a terminal the bytes are dropped.
void term_write(std::span<const std::uint8_t> bytes);
void term_putc(std::uint8_t byte);

// Drops the input read ahead and forgets a failed write, as at the program's start. The terminal stays attached.
void term_io_reset();

} // namespace kelo
