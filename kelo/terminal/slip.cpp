#include "terminal/slip.h"

#include "os/clock.h"
#include "port/hooks.h"
#include "runtime/chain.h"
#include "runtime/process.h"
#include "runtime/terminal_io.h"

#include <optional>
#include <vector>

namespace kelo {
namespace {

constexpr uint8_t slip_escape = 0xDB;
constexpr uint8_t escaped_end = 0xDC;
constexpr uint8_t escaped_escape = 0xDD;
constexpr uint32_t max_silence_ms = 10'000;
constexpr size_t min_datagram_size = 2;

std::optional<uint8_t> byte_in_time()
{
    const uint32_t deadline = msclock() + max_silence_ms;
    while (con_peek() < 0) {
        const uint32_t now = msclock();
        if (clock_reached(now, deadline))
            return std::nullopt;
        proc_wait_ms(deadline - now);
    }
    return con_getc();
}

uint8_t unescaped(uint8_t byte)
{
    if (byte == escaped_end)
        return slip_end;
    return byte == escaped_escape ? slip_escape : byte;
}

// One that is too long is still read to its end, lest the rest be taken for typing. Empty when there is none.
std::vector<uint8_t> read_datagram(size_t mtu)
{
    std::vector<uint8_t> datagram;
    bool escaped = false;
    while (const std::optional<uint8_t> byte = byte_in_time()) {
        if (!escaped && *byte == slip_end) {
            if (datagram.empty())
                continue;
            return datagram.size() <= mtu ? datagram : std::vector<uint8_t>();
        }
        if (!escaped && *byte == slip_escape) {
            escaped = true;
            continue;
        }
        if (datagram.size() <= mtu)
            datagram.push_back(escaped ? unescaped(*byte) : *byte);
        escaped = false;
    }
    return {};
}

} // namespace

void termslip_rx()
{
    const std::vector<uint8_t> datagram = read_datagram(termslip_mtu());
    const size_t segments = datagram.size() / first_piece_room + 1;
    if (datagram.size() >= min_datagram_size && buf_avail() >= usual_reserve + segments)
        port_hooks.slip_input(datagram, "");
}

} // namespace kelo
