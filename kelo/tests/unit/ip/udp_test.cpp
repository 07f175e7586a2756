#include "command/module.h"
#include "ip/checksum.h"
#include "ip/forwarding.h"
#include "ip/packet_chain.h"
#include "ip/tcp/udp_socket.h"
#include "main/startup.h"
#include "tests/unit/ip/ip_fixture.h"

#include <set>

namespace kelo::test {
namespace {

struct Udp : IpFixture {
    UdpSocket socket = udp_socket(UdpMode::non_blocking);
    udp_addr addresses;

    std::string next(size_t most = 2000)
    {
        Bytes bytes(most);
        const int count = udp_recv(*socket, bytes, addresses);
        return count < 0 ? "<none>" : std::string(bytes.begin(), bytes.begin() + count);
    }
};

TEST_F(Udp, ADatagramIsReceivedAndAnswered)
{
    udp_bind(*socket, {}, 0);
    EXPECT_EQ(udp_local_port(*socket), 6144);
    from_slip(make_udp(host_ip, node_ip, 6144, "question"));
    EXPECT_EQ(next(5), "quest");
    EXPECT_EQ(next(), "<none>");

    udp_send(addresses.swapped(), Bytes(701, 'a'));
    settle();
    const Datagram answer = take_packets().at(0).datagram();
    EXPECT_EQ(Bytes(answer.data.begin(), answer.data.begin() + 6), (Bytes{0x18, 0, 0x03, 0xE7, 0x02, 0xC5}));
    EXPECT_EQ(ip_cksum(answer.data, pseudo_header_sum(answer)), 0);
}

TEST_F(Udp, ARandomPortIsNeverTakenNorAWellKnownOne)
{
    std::vector<UdpSocket> sockets;
    std::set<uint16_t> ports;
    while (sockets.size() < 3000) { // enough to draw some ports twice
        udp_bind_random(*sockets.emplace_back(udp_socket(UdpMode::non_blocking)), {});
        ports.insert(udp_local_port(*sockets.back()));
    }
    EXPECT_EQ(ports.size(), sockets.size());
    EXPECT_GE(*ports.begin(), 1024);
}

TEST_F(Udp, ZeroMeansNoChecksumInBothDirections)
{
    udp_bind(*socket, {}, 53);
    Datagram datagram = make_udp(host_ip, node_ip, 53, "text");
    for (const uint16_t checksum : {1, 0}) {
        set_word_at(datagram.data, udp_checksum_offset, checksum);
        from_slip(datagram);
        EXPECT_EQ(next(), checksum == 0 ? "text" : "<none>");
    }

    const auto checksum_for = [&](uint16_t word) {
        udp_send(addresses.swapped(), Bytes{uint8_t(word >> 8), uint8_t(word)});
        settle();
        return word_at(take_packets().at(0).datagram().data, udp_checksum_offset);
    };
    EXPECT_EQ(checksum_for(checksum_for(0)), 0xFFFF);
}

TEST_F(Udp, OtherSendersFindThePortClosed)
{
    udp_bind(*socket, ip("44.5.5.5"), 9);
    EXPECT_EQ(send_to("44.0.0.2"), to_host("3/3"));
    from_slip(make_udp(ip("44.5.5.5"), node_ip, 9, "friend"));
    EXPECT_TRUE(holds(ip_command("netstat"), " udp       1      0      9         44.5.5.5      0      LISTEN"));
    EXPECT_EQ(next(), "friend");
}

TEST_F(Udp, AnUnreadSocketKeepsOnlySoMuch)
{
    udp_bind(*socket, {}, 9);
    for (int count = 0; count < 300; ++count)
        send_to("44.0.0.2");
    int kept = 0;
    while (next() != "<none>")
        ++kept;
    EXPECT_EQ(kept, 64);
}

TEST_F(Udp, ABlockingReceiveEndsWithItsProcess)
{
    std::string results;
    pcb* server = spawn("SERVER", [&] {
        socket = udp_socket(UdpMode::blocking);
        udp_bind(*socket, {}, 9);
        proc_current()->stop = false;
        results += next();
        results += next();
    });
    settle();
    send_to("44.0.0.2");
    EXPECT_EQ(results, "x");
    proc_stop(server);
    settle();
    EXPECT_EQ(results, "x<none>");
}

// A datagram still on its way to a socket when the node was reset reaches none after it, and the node that boots again
// chooses its ports from the first, as a fresh node does.
TEST_F(Udp, AResetForgetsTheDatagramsOnTheirWayAndThePortsChosen)
{
    udp_bind(*socket, {}, 0);
    // Handed to the transport as the router does, and reset before the transport has run.
    const auto before = wire_bytes(make_udp(host_ip, node_ip, 6144, "before"));
    OwnedBuffer chain = received_chain(before, pid_for_udp, transit_reserve);
    chain->kind = transport_kind;
    ASSERT_TRUE(plug_hook(chain.release()));
    node_reset();

    start_ip();
    udp_bind(*socket, {}, 0);
    EXPECT_EQ(udp_local_port(*socket), 6144);
    settle();
    EXPECT_EQ(next(), "<none>");
}

} // namespace
} // namespace kelo::test
