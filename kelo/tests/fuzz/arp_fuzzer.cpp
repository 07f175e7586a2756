// An ARP packet from the air, while a datagram waits for one.

#include "ip/arp.h"
#include "tests/support/fresh_input.h"
#include "tests/support/ip_network.h"

#include <cstdlib>

namespace kelo {
namespace {

constexpr ip_addr station{{44, 1, 1, 1}};
constexpr size_t arp_packet_size = 30;

void fuzz(ByteView packet)
{
    test::start_ip();
    arp_resolve({station, Interface::ax25}, test::make_udp(test::host_ip, station, 9, "waiting"));
    arp_input(packet, Interface::ax25);

    for (const test::SentPacket& sent : test::take_packets())
        if (sent.pid == pid_arp && sent.bytes.size() != arp_packet_size)
            std::abort();
    for (const arp_entry& entry : arp_entries())
        if (entry.state == ArpState::resolved && entry.link_address.length != ax25_addr_size)
            std::abort();
    arp_age(UINT32_MAX);
}

} // namespace
} // namespace kelo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kelo::test::fresh_input();
    kelo::fuzz({data, size});
    return 0;
}
