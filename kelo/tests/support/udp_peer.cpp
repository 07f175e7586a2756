#include "tests/support/udp_peer.h"

#include "tests/support/processes.h"

namespace kelo::test {

void send_udp(const Endpoint& sender, uint16_t node_port, std::string_view data)
{
    Bytes message(udp_header_size + data.size());
    ByteWriter out(message);
    for (const size_t word : {size_t{sender.port}, size_t{node_port}, message.size(), size_t{0}})
        out.u16_be(word);
    out.text(data);
    from_slip(make_datagram(Protocol::udp, sender.address, node_ip, message));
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
