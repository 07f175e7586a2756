#include "os/socket.h"
#include "port/drivers/tunnel_peer.h"
#include "runtime/fcs.h"
#include "tests/support/files.h"
#include "tests/support/socket_port.h"
#include "tests/unit/port/port_fixture.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace kelo::test {
namespace {

constexpr std::uint32_t loopback = 0x7F000001;
constexpr int patience_ms = 30'000;

const Bytes checked_sabm = join({sabm, hex("8B 01")});

using Datagrams = std::vector<Bytes>;

// A UDP socket on a port of the system's choice.
struct Remote {
    explicit Remote(std::uint32_t host = loopback)
    {
        sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(host)}, .sin_zero = {}};
        EXPECT_EQ(bind(socket.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        port = bound_port(socket);
    }

    // What has arrived, after waiting for as many datagrams as are expected.
    Datagrams take(size_t expected = 0) const
    {
        Datagrams datagrams;
        for (pollfd watch{socket.fd(), POLLIN, 0};
             poll(&watch, 1, datagrams.size() < expected ? patience_ms : 0) > 0;) {
            Bytes datagram(2048);
            SocketAddress from;
            datagram.resize(socket_receive(socket, datagram, from).count);
            datagrams.push_back(datagram);
        }
        return datagrams;
    }

    Descriptor socket = udp_socket_open();
    std::uint16_t port = 0;
};

// The node is told local port 0, so that the system chooses one that nobody else has, and the peers that are
// attached share its socket.
class Tunnel : public PortTest {
protected:
    std::string attach_peer(int port, const Remote& far_end, const std::string& rest, std::uint16_t local_port = 0)
    {
        return attach(formatted("ip%d axudp %d 1 l%d d%d %s", port, port, local_port, far_end.port, rest));
    }

    static const Descriptor& node_socket()
    {
        const auto device = std::ranges::find_if(drvtab().devices, &dev_entry::instance);
        return *static_cast<TunnelPeer*>(device->instance)->socket;
    }

    void send(const Remote& from, const Bytes& datagram) const
    {
        pollfd arrival{node_socket().fd(), POLLIN, 0};
        socket_send(from.socket, datagram, {loopback, bound_port(node_socket())});
        poll(&arrival, 1, patience_ms);
        settle();
    }

    // Expects these control messages, each followed by two zeros, and no others.
    void expect_messages(const std::vector<std::string>& messages) const
    {
        Datagrams expected;
        for (const std::string& message : messages)
            expected.push_back(hex(message + " 00 00"));
        EXPECT_EQ(remote.take(expected.size()), expected);
    }

    Remote remote;
};

TEST(TunnelOptions, TheLastWordIsTheHostWhateverItsLetters)
{
    const std::pair<const char*, const char*> cases[] = {
        {"cdlp.example", "0 1 93 93 cdlp.example"},
        {"P c L10 xD20 - host ", "1 0 10 20 host"},
        {"pl7d8 -10.0.0.1", "1 1 7 8 10.0.0.1"},
        {"", "0 1 93 93 "},
    };
    for (const auto& [text, expected] : cases) {
        const TunnelOptions read = tunnel_options(text);
        EXPECT_EQ(formatted("%d %d %d %d %s", read.dlc, read.crc, read.localport, read.remoteport, read.host),
                  expected);
    }
}

TEST_F(Tunnel, FramesCarryACheckSequence)
{
    EXPECT_EQ(attach_peer(1, remote, "127.0.0.1"), "AXUDP driver attached to IP1 logical ports 1 OK\n");
    port_txdelay(1, 10);
    port_send(1, sabm);
    EXPECT_EQ(remote.take(1), Datagrams{checked_sabm});

    Bytes longest = join({sabm, Bytes(max_frame_size - sabm.size() + fcs_size)});
    Bytes too_long = join({longest, {0}});
    fcs_add(longest, max_frame_size);
    fcs_add(too_long, max_frame_size + 1);
    for (const Bytes& datagram : {join({sabm, hex("00 00")}), too_long, Bytes(16), Bytes(), longest})
        send(remote, datagram);
    EXPECT_EQ(received(), (Received{{1, Bytes(longest.begin(), longest.end() - fcs_size)}}));
    EXPECT_EQ(log(), "AB1CD Checksum wrong\nFrame fm AB1CD too long\n");
    EXPECT_EQ(attach(""),
              formatted("IP1     : AXUDP l:0 P1 to 127.0.0.1:%d\n        1 AXIP CRC Errors\n", remote.port));
}

TEST_F(Tunnel, PeersOnOneLocalPortAreToldApartByAddressAndThenByPort)
{
    const Remote neighbour;
    const Remote translated;
    const Remote stranger(loopback + 1);
    attach_peer(1, remote, "127.0.0.1");
    attach_peer(2, neighbour, "127.0.0.1");
    for (const Remote* from : {&neighbour, &translated, &stranger})
        send(*from, checked_sabm);
    EXPECT_EQ(received(), (Received{{2, sabm}, {1, sabm}}));
    EXPECT_EQ(log(), formatted("127.0.0.2 unknown RX-Port: 0 TX-Port: %d Prot 17\n", stranger.port));

    detach("ip1");
    send(remote, checked_sabm);
    EXPECT_EQ(received(), (Received{{2, sabm}}));
    detach("ip2");
    EXPECT_EQ(log(), "stopping...\n");

    const Remote occupant;
    EXPECT_EQ(attach_peer(1, remote, "127.0.0.1", occupant.port),
              "cannot bind address: Address already in use\nAXUDP Driver not attached to IP1\nNOT detached\n");
}

TEST_F(Tunnel, ParametersGoToARemoteModem)
{
    attach_peer(0, remote, "p c 127.0.0.1");
    expect_messages({"80 07 00 00"});
    port_baud(0, 9600);
    port_rxbaud(0, 4800);
    port_mode(0, 0x12345);
    port_txdelay(0, 300);
    port_calib(0, 60'000);
    port_reset(0);
    expect_messages({"00 07 00 60", "40 07 00 00 00 00 25 80", "40 11 00 00 00 00 12 C0", "00 0F 23 45",
                     "40 0F 00 00 00 01 23 45", "00 01 01 2C", "00 08 00 3C", "00 0D 00 01"});
}

TEST_F(Tunnel, ARemoteModemReports)
{
    attach_peer(0, remote, "p c 127.0.0.1");
    port_dama(0, 1);
    port_send(0, sabm);
    EXPECT_GT(port_txlevel(0), 0);
    for (const char* message : {"00 11 00 60", "C0 07 00 00 00 01 C2 00", "00 08 00 01 AA AA", "00 0E 00 00",
                                "01 00 00 2A", "40 11 00 00 00 00 01", "00 07 00"})
        send(remote, hex(message));
    EXPECT_EQ(port_baud(0), 115'200);
    EXPECT_EQ(port_rxbaud(0), 9600);
    EXPECT_EQ(port_dcd(0), 1);
    EXPECT_EQ(port_txlevel(0), 0);
    remote.take(3);

    send(remote, hex("80 0C FF FF"));
    expect_messages({"80 07 00 00", "00 0F 00 00", "40 0F 00 00 00 00 00 00", "00 01 00 DC", "00 02 00 FF",
                     "00 03 00 64", "00 05 00 00", "00 06 00 01", "00 07 04 80", "40 07 00 00 00 01 C2 00",
                     "00 09 00 00", "00 0A 00 00", "00 0F 00 00", "40 0F 00 00 00 00 00 00", "40 11 00 00 00 00 25 80",
                     "81 00 00 00"});
    send(remote, hex("00 0C 00 00"));
    EXPECT_TRUE(attach("").ends_with("\n        DLC V042 resets: 1 (09.09.01 01:46:40)\n"));
}

TEST_F(Tunnel, ARemoteModemDownloadsAFile)
{
    write_file("firmware.bin", std::string(400, 'x'));
    attach_peer(0, remote, "p c 127.0.0.1");
    remote.take(1);
    send(remote, join({{0}, ascii("0firmware.bin"), hex("AA AA")}));
    expect_messages({"00 33 00 00 00 01 00 00 01 90"});
    send(remote, hex("00 31 00 00 00 01 00 00 10 00"));
    EXPECT_EQ(remote.take(1), Datagrams{join({hex("00 34"), Bytes(347, 'x'), hex("00 00")})});
}

class NamedPeer : public Tunnel {
protected:
    NamedPeer()
    {
        lookups = 0;
        address.reset();
        port_hooks.resolve_host = [](std::string_view) {
            ++lookups;
            const std::optional<ip_addr> answer = address;
            proc_sleep(5000);
            return answer;
        };
    }

    static inline int lookups = 0;
    static inline std::optional<ip_addr> address;
};

TEST_F(NamedPeer, ASilentPeerIsLookedUpAgainAndKeepsItsAddressOnFailure)
{
    EXPECT_TRUE(attach_peer(0, remote, "peer.example").ends_with("OK\n"));
    EXPECT_EQ(log(), "Name peer.example not resolved\n");
    EXPECT_TRUE(port_send(0, sabm));
    EXPECT_EQ(remote.take(), Datagrams());

    address = ip_addr::from_number(loopback);
    run_for(20'000);
    send(remote, checked_sabm);
    run_for(5000);
    EXPECT_EQ(lookups, 2) << "a stranger's datagram brings the refresh forward";

    send(remote, checked_sabm);
    EXPECT_EQ(received(), (Received{{0, sabm}}));
    run_for(141'000);
    EXPECT_EQ(lookups, 2) << "a peer that was heard is left alone";

    address.reset();
    run_for(145'000);
    EXPECT_EQ(lookups, 3);
    port_send(0, sabm);
    EXPECT_EQ(remote.take(1), Datagrams{checked_sabm});
}

TEST_F(NamedPeer, ALookupDoesNotOutliveItsAttachment)
{
    address = ip_addr::from_number(loopback + 8);
    attach_peer(0, remote, "peer.example");
    ASSERT_TRUE(run_until([] { return lookups == 2; }, 150'000));
    detach("ip0");
    attach_peer(0, remote, "127.0.0.1");
    run_for(6000);
    EXPECT_TRUE(contains(attach(""), " to 127.0.0.1:"));
}

} // namespace
} // namespace kelo::test
