#include "tests/support/udp_peer.h"

#include "tests/support/processes.h"

namespace kelo::test {

void send_udp(const Endpoint& sender, uint16_t node_port, std::string_view data)
{
    from_slip(make_udp(sender.address, node_ip, node_port, data, sender.port));
}

std::vector<SentUdp> take_udp()
{
    settle();
    std::vector<SentUdp> datagrams;
    for (const SentPacket& packet : take_packets()) {
        const Datagram datagram = packet.datagram();
        ByteReader reader(datagram.data);
        if (const auto udp = datagram.header.protocol == Protocol::udp ? read_udp_header(reader) : std::nullopt)
            datagrams.push_back({udp->source_port,
                                 {datagram.header.destination, udp->destination_port},
                                 std::string(text_of(reader.rest()))});
    }
    return datagrams;
}

} // namespace kelo::test
