// What a tunnel's peer may send. The first byte chooses the options; then each datagram follows its 16-bit length.

#include "port/drivers/tunnel.h"
#include "port/drivers/tunnel_peer.h"
#include "port/port.h"
#include "tests/support/fresh_input.h"

#include <cstdlib>

namespace kelo {
namespace {

// The host has no address, so no answer leaves the program.
constexpr const char* options[] = {"nowhere", "p nowhere", "c nowhere", "c p nowhere"};
constexpr unsigned pool_size = 100;

void check_frame(buffer* frame)
{
    if (frame->port != 0 || frame->length > max_frame_size + check_bytes_size)
        std::abort();
    freebuf(frame);
}

void fuzz(ByteReader input)
{
    if (buf_total() == 0)
        buf_init(usual_reserve, pool_size);

    TunnelPeer peer({.count = 1, .options = options[input.u8() % std::size(options)], .rxqueue = &port_rxqueue()});
    port_bind(0, axudp_ops, &peer, 0);
    while (!input.empty()) {
        const size_t length = input.u16_be();
        tunnel_receive(peer, input.bytes(std::min(length, input.remaining())));
        port_rxdrain(check_frame);
    }

    port_unbind(0);
    if (buf_avail() != pool_size)
        std::abort();
}

} // namespace
} // namespace kelo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kelo::test::fresh_input();
    kelo::fuzz(kelo::ByteReader({data, size}));
    return 0;
}
