// IP datagrams that arrive as SLIP on the terminal line.
#pragma once

#include <cstdint>

namespace kelo {

constexpr uint8_t slip_end = 0xC0;

// Reads one datagram and hands it to IP. It is dropped when the line falls silent for ten seconds, when it is longer
// than the SLIP interface's MTU, or when buffers are short.
void termslip_rx();

} // namespace kelo
