// IP datagrams that arrive as SLIP on the terminal line.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelo {

constexpr uint8_t slip_end = 0xC0;

// The MTU of the SLIP interface. IP, which owns it, supplies the function; until then it is the built-in one.
inline size_t termslip_builtin_mtu()
{
    return 8192;
}
inline size_t (*termslip_mtu)() = termslip_builtin_mtu;

// Reads one datagram and hands it to IP. It is dropped when the line falls silent for ten seconds, when it is longer
// than the SLIP interface's MTU, or when buffers are short.
void termslip_rx();

} // namespace kelo
