#include "ip/vj.h"
#include "tests/unit/ip/ip_fixture.h"

#include <random>

namespace kelo::test {
namespace {

using Compression = IpFixture;

Datagram segment(uint16_t id, tcp_header header, std::string_view text, ip_addr source = host_ip,
                 ip_addr destination = node_ip)
{
    header.flags |= tcp_ack;
    header.checksum = 0xABCD;
    return {{.id = id, .ttl = 9, .protocol = Protocol::tcp, .source = source, .destination = destination},
            tcp_bytes(header, bytes_of(text))};
}

TEST(Vj, HeadersHaveTheStandardForm)
{
    vj_state state;
    const auto sent = [&](const Datagram& datagram) { return vj_compress(datagram, state).bytes; };
    const VjPacket first = vj_compress(segment(1, {.seq = 10, .ack = 20}, "ab"), state);
    EXPECT_EQ(first.type, VjType::uncompressed_tcp);
    EXPECT_EQ(first.bytes[ip_protocol_offset], 0);

    EXPECT_EQ(sent(segment(2, {.seq = 12, .ack = 20}, "c")), (Bytes{0x4F, 0, 0xAB, 0xCD, 'c'}));
    EXPECT_EQ(sent(segment(3, {.seq = 13, .ack = 21, .flags = tcp_psh}, "")), (Bytes{0x5B, 0, 0xAB, 0xCD}));
    EXPECT_EQ(sent(segment(3, {.seq = 13, .ack = 277, .window = 5}, "")),
              (Bytes{0x66, 0, 0xAB, 0xCD, 5, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(vj_compress(segment(4, {.seq = 13, .ack = 277, .window = 5}, ""), state).type, VjType::uncompressed_tcp);
    EXPECT_EQ(vj_compress(segment(5, {.seq = 13, .ack = 277, .flags = tcp_fin}, ""), state).type, VjType::ip);
}

TEST(Vj, EverySegmentComesBackAsItWas)
{
    std::mt19937 dice(7);
    const auto one_in = [&](unsigned chances) { return dice() % chances == 0; };
    vj_state sender;
    vj_state receiver;
    std::array<tcp_header, 20> connections;
    for (uint16_t id = 0; id < 20'000; id += 1 + one_in(5)) {
        const uint16_t port = dice() % (one_in(4) ? connections.size() : 3);
        tcp_header& header = connections[port];
        header.source_port = port;
        header.ack += one_in(2) ? 0 : dice() % (one_in(9) ? 100'000 : 4);
        header.window += one_in(4) ? dice() : 0;
        header.flags = (one_in(2) ? tcp_psh : 0) | (one_in(9) ? tcp_urg : 0) | (one_in(50) ? 0x80 : 0);
        header.urgent = one_in(9) ? dice() % 2 : header.urgent;
        header.options = one_in(50) ? Bytes{1, 1, 1, 1} : header.options;
        const Datagram original = segment(id, header, std::string(dice() % 4, 'x'));
        header.seq += original.data.size() - header.size() - one_in(20);

        const VjPacket packet = vj_compress(original, sender);
        const auto restored = vj_uncompress(packet.bytes, packet.type, receiver);
        ASSERT_EQ(wire_bytes(restored.value()), wire_bytes(original)) << id;
    }
    EXPECT_GT(sender.statistics.compressed_out, sender.statistics.packets_out / 2);
    EXPECT_GT(sender.statistics.misses, connections.size());
}

TEST(Vj, AfterAnErrorPacketsMustNameTheirConnection)
{
    vj_state sender;
    vj_state state;
    const auto takes = [&](const Bytes& packet) {
        return vj_uncompress(packet, VjType::compressed_tcp, state).has_value();
    };
    vj_uncompress(vj_compress(segment(1, {}, ""), sender).bytes, VjType::uncompressed_tcp, state);
    EXPECT_TRUE(takes({0x0F, 0, 0}));
    for (const Bytes& bad : {Bytes{0x4F, 16, 0, 0}, Bytes{0x4F, 1, 0, 0}, Bytes{0x44, 0, 0, 0, 0, 1}, Bytes{}}) {
        EXPECT_FALSE(takes(bad));
        EXPECT_FALSE(takes({0x0F, 0, 0}));
        EXPECT_TRUE(takes({0x4F, 0, 0, 0}));
    }
    EXPECT_EQ(state.statistics.errors_in, 4U);
    EXPECT_EQ(state.statistics.tossed, 4U);
}

TEST_F(Compression, OnlyAValidPacketMakesANeighbourAndOnlyForAnHour)
{
    const auto lists_line = [] { return bool(holds(ip_command("comph"), "SDEV0")); };
    vj_state state;
    Bytes packet = vj_compress(segment(1, {}, "", host_ip, {}), state).bytes;
    packet[0] |= 0x70;
    from_slip(Bytes(40, 0x60));
    from_slip(Bytes{0xCF, 0, 0, 0});
    from_slip(ByteView(packet).first(30));
    EXPECT_FALSE(lists_line());

    from_slip(packet);
    from_air(Interface::ax25, "N0A>N0NODE", pid_ip, wire_bytes(segment(1, {}, "", ip("44.1.1.1"), host_ip)));
    EXPECT_EQ(take_packets().at(0).bytes[0], 0x75);
    pass_seconds(3500, 500);
    EXPECT_TRUE(lists_line());
    pass_seconds(150, 30);
    EXPECT_FALSE(lists_line());
}

TEST_F(Compression, OnAx25TheProtocolIdentifierTellsTheType)
{
    ip_command("arp add 44.1.1.1 ax25 n0a n0via; comph add n0a ax25");
    const auto forwarded = [](uint16_t id) {
        from_slip(segment(id, {.seq = id}, "x", host_ip, ip("44.1.1.1")));
        const SentPacket sent = take_packets().at(0);
        return formatted("%02x %02x", sent.pid, sent.bytes[0]);
    };
    EXPECT_EQ(forwarded(1), "07 45");
    EXPECT_EQ(forwarded(2), "06 4F");
    EXPECT_EQ(ip_command("comph list"), "Adr       Iface     time  outp  comp  sear  miss uncom incom errin  toss\n"
                                        "N0A       AX25    p    0     2     1    15     1     0     0     0     0\n");
    ip_command("comph delete n0a ax25");
    pass_seconds(30);
    EXPECT_EQ(forwarded(3), "CC 45");
}

} // namespace
} // namespace kelo::test
