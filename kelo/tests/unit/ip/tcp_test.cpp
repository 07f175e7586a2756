#include "ip/tcp/syn_cookie.h"
#include "ip/tcp/tcb.h"
#include "main/startup.h"
#include "tests/support/files.h"
#include "tests/support/radio.h"
#include "tests/support/tcp_peer.h"
#include "tests/unit/ip/ip_fixture.h"

#include <gtest/gtest-spi.h>

#include <map>
#include <random>

namespace kelo::test {
namespace {

struct Tcp : IpFixture {
    TcpSocket listener = tcp_open("", 0, 80);
    TcpPeer peer;

    std::string write(const TcpSocket& socket, size_t count)
    {
        EXPECT_EQ(tcp_send(socket, Bytes(count, 'w')), int(count));
        return peer.hear();
    }

    static std::string read(const TcpSocket& socket, size_t most = tcp_ring_size)
    {
        Bytes bytes(most);
        const int count = tcp_recv(socket, bytes);
        return count < 0 ? formatted("<%d>", count) : std::string(bytes.begin(), bytes.begin() + count);
    }

    std::string after(unsigned seconds)
    {
        pass_seconds(seconds);
        return peer.hear();
    }

    static size_t records(std::optional<TcpState> state = std::nullopt)
    {
        return std::ranges::count_if(tcb_table(),
                                     [state](const TcpSocket& it) { return it && (!state || it->state == *state); });
    }

    // Peers spread over a handful of further addresses, none of which holds a quarter of the table.
    static Endpoint spread_peer(uint16_t port) { return {ip_addr{{44, 1, 0, static_cast<uint8_t>(port % 5)}}, port}; }

    void move_peer(uint16_t port)
    {
        peer.address = spread_peer(port).address;
        peer.port = port;
    }

    // The next address after `after` whose SYN answers the node keeps in the same group as those to `of`.
    static ip_addr next_in_group(ip_addr of, ip_addr after)
    {
        constexpr uint32_t groups = 64;
        do
            after = ip_addr::from_number(after.number() + 1);
        while (syn_cookie_spread(after) % groups != syn_cookie_spread(of) % groups);
        return after;
    }
};

TEST_F(Tcp, OnlyTheAcknowledgementOfOurSynEstablishes)
{
    EXPECT_EQ(peer.send("S", 0, 0), "SA 0 1;");
    EXPECT_EQ(peer.send("A", 1, 0), "R 0 0;");
    EXPECT_EQ(peer.send("A", 1, 2), "R 2 0;");
    EXPECT_EQ(peer.send("A", 1 + tcp_ring_size, 1), "R 1 0;");
    EXPECT_EQ(peer.send("S", 0, 0), "SA 0 1;");
    EXPECT_FALSE(tcp_accept_timeout(listener, 10));
    EXPECT_EQ(after(3), "SA 0 1;"); // in case our SYN ACK, or the acknowledgement of it, was lost

    EXPECT_EQ(peer.send("FA", 1, 1, "early"), "A 1 7;");
    const TcpSocket socket = tcp_accept(listener);
    EXPECT_EQ(read(socket), "early");
    EXPECT_EQ(read(socket), "");
    EXPECT_EQ(tcp_remote(socket), (Endpoint{host_ip, 1000}));
}

TEST_F(Tcp, APeerWhoseFirstSegmentsAreLostStillConnects)
{
    // Its acknowledgement of the SYN ACK and its first data are lost; its answer to the repeated SYN ACK comes first.
    EXPECT_EQ(peer.send("S", 0, 0), "SA 0 1;");
    EXPECT_EQ(after(3), "SA 0 1;");
    EXPECT_EQ(peer.send("A", 6, 1), "");
    EXPECT_EQ(peer.send("PA", 1, 1, "hello"), "A 1 6;");
    const TcpSocket socket = tcp_accept(listener);
    EXPECT_EQ(read(socket), "hello");

    // Once the node awaits no answer to its SYN ACK any more, a later segment cannot tell where the peer began.
    peer.port = 1001;
    EXPECT_EQ(peer.send("S", 0, 0), "SA 0 1;");
    for (const unsigned seconds : {3, 6, 12, 24})
        EXPECT_EQ(after(seconds), "SA 0 1;");
    EXPECT_EQ(after(15), "");
    EXPECT_EQ(peer.send("A", 6, 1), "R 1 0;");
}

TEST_F(Tcp, TheSegmentSizeFollowsOnlyASoundOption)
{
    const std::pair<Bytes, int> cases[] = {
        {{2, 4, 0, 100}, 80},
        {{2, 4, 5, 180}, 196},
        {{1, 2, 3, 50}, 30},
        {{2, 0, 0, 100}, 196},
        {{9, 1, 2, 4, 0, 50, 0, 0}, 196},
        {{2, 4, 0, 20}, 196},
        {{1, 1, 2, 4}, 196},
        {{9, 3, 7, 2, 4, 0, 50, 0}, 30},
        {{}, 196},
    };
    for (const auto& [options, size] : cases) {
        peer.options = options;
        EXPECT_TRUE(write(peer.connect(listener), 500).starts_with(formatted("PA 1 1 +%d;", size))) << peer.port;
        ++peer.port;
    }
}

TEST_F(Tcp, AnActiveOpenSucceedsIsResetOrTimesOut)
{
    std::optional<TcpSocket> result;
    const auto open = [&] {
        result.reset();
        spawn("OPEN", [&] { result = tcp_open("44.0.0.1", 1000, 0); });
        return peer.hear();
    };
    EXPECT_EQ(open(), "S 0 0;");
    EXPECT_EQ(peer.send("SA", 0, 5), "R 5 0;");
    EXPECT_EQ(peer.send("SA", 0, 1), "A 1 1;");
    EXPECT_TRUE(result.value());
    EXPECT_FALSE(tcp_open("44.0.0.1", 1000, peer.node_port));

    open();
    EXPECT_EQ(peer.send("S", 0, 0), "A 1 1;");
    peer.send("A", 1, 1);
    EXPECT_TRUE(result.value());

    open();
    peer.send("RA", 0, 1);
    EXPECT_FALSE(result.value());

    open();
    EXPECT_EQ(after(449), "S 0 0;S 0 0;S 0 0;S 0 0;S 0 0;S 0 0;S 0 0;");
    EXPECT_EQ(after(1), "");
    EXPECT_FALSE(result.value());
    EXPECT_EQ(records(), 3U);
}

TEST_F(Tcp, TheFinGoesOnlyWithTheLastByteAndIsRepeated)
{
    const TcpSocket socket = peer.connect(listener);
    EXPECT_EQ(write(socket, 500), "PA 1 1 +196;PA 197 1 +196;");
    std::optional<int> closed;
    spawn("CLOSE", [&] { closed = tcp_close(socket); });
    EXPECT_EQ(peer.hear(), "");
    EXPECT_EQ(peer.send("A", 1, 197), "FPA 393 1 +108;");
    EXPECT_EQ(after(1), "PA 197 1 +196;");
    EXPECT_EQ(peer.send("A", 1, 197, "x"), "A 502 2;");
    EXPECT_EQ(peer.send("A", 2, 501), "");
    EXPECT_EQ(after(1), "FA 501 2;");
    EXPECT_FALSE(closed);
    peer.send("A", 2, 502);
    EXPECT_EQ(closed, 0);

    pass_seconds(59);
    EXPECT_EQ(socket->state, TcpState::fin_wait_2);
    pass_seconds(1);
    EXPECT_EQ(records(), 1U);
}

TEST_F(Tcp, CrossingFinsLoseNoData)
{
    const TcpSocket socket = peer.connect(listener);
    write(socket, 500);
    tcp_release(socket);
    EXPECT_EQ(peer.send("FA", 1, 1), "A 393 2;");
    EXPECT_EQ(peer.send("A", 2, 393), "FPA 393 2 +108;");
    EXPECT_EQ(after(1), "FPA 393 2 +108;");
    peer.send("A", 2, 502);
    EXPECT_EQ(socket->state, TcpState::time_wait);
    EXPECT_EQ(peer.send("FA", 1, 502), "A 502 2;");
}

TEST_F(Tcp, DataIsTakenInOrderAndAnEarlyFinWaits)
{
    const TcpSocket socket = peer.connect(listener);
    std::string all;
    spawn("READ", [&] {
        for (std::string piece = read(socket); !piece.empty(); piece = read(socket))
            all += piece;
        all += "<end>";
    });
    EXPECT_EQ(peer.send("A", 1, 1, "abc"), "A 1 4;");
    EXPECT_EQ(peer.send("FA", 7, 1, "gh"), "");
    EXPECT_EQ(peer.send("A", 2, 1, "bcdef"), "A 1 7;");
    EXPECT_EQ(peer.send("A", 6, 1), "A 1 7;");
    EXPECT_EQ(peer.send("R", 9000, 1), "");
    EXPECT_EQ(peer.send("A", 7, 9, "zz"), "A 1 7;");
    EXPECT_EQ(peer.send("A", 7, 1, "gh"), "A 1 10;");
    EXPECT_EQ(all, "abcdefgh<end>");
}

TEST_F(Tcp, AReadStopsAtTheUrgentMark)
{
    const TcpSocket socket = peer.connect(listener);
    peer.urgent = 2;
    peer.send("UA", 1, 1, "abcde");
    EXPECT_EQ(read(socket), "ab");
    EXPECT_EQ(read(socket), "cde");
}

TEST_F(Tcp, AFullRingClosesTheWindowUntilAQuarterIsRead)
{
    const TcpSocket socket = peer.connect(listener);
    peer.send("A", 1, 1, std::string(1500, 'a'));
    EXPECT_EQ(peer.send("FA", 1501, 1, std::string(600, 'b')), "A 1 2049;");
    EXPECT_EQ(peer.node_window, 0);
    read(socket, 511);
    EXPECT_EQ(peer.hear(), "");
    read(socket, 1);
    EXPECT_EQ(peer.hear(), "A 1 2049;");
    EXPECT_EQ(peer.node_window, 512);
}

TEST_F(Tcp, AClosedWindowIsProbedForAsLongAsThePeerAnswers)
{
    peer.window = 100;
    const TcpSocket socket = peer.connect(listener);
    EXPECT_EQ(tcp_send(socket, Bytes(tcp_ring_size + 1)), tcp_no_space);
    EXPECT_EQ(write(socket, 150), "PA 1 1 +100;");
    peer.window = 0;
    EXPECT_EQ(peer.send("A", 1, 101), "A 100 1;");
    EXPECT_EQ(after(1 + 2 + 4), "A 100 1;A 100 1;A 100 1;");
    for (int minute = 0; minute < 20; ++minute) {
        pass_seconds(60, 60);
        EXPECT_EQ(peer.send("A", 1, 101), "A 100 1;");
    }
    peer.window = 100;
    EXPECT_EQ(peer.send("A", 1, 101), "PA 101 1 +50;");

    peer.window = 0;
    peer.send("A", 1, 151);
    write(socket, 10);
    pass_seconds(600, 60);
    EXPECT_EQ(tcp_send(socket, Bytes(1)), tcp_timed_out);
}

TEST_F(Tcp, WithoutBuffersTheTimerSendsLater)
{
    const TcpSocket socket = peer.connect(listener);
    {
        const Shortage shortage(150);
        EXPECT_EQ(write(socket, 10), "");
    }
    EXPECT_EQ(after(1), "PA 1 1 +10;");
}

TEST_F(Tcp, SilenceFailsEveryWaitingCall)
{
    const TcpSocket socket = peer.connect(listener);
    write(socket, tcp_ring_size);
    std::string results;
    spawn("READ", [&] { results += read(socket); });
    spawn("WRITE", [&] { results += formatted("<%d>", tcp_send(socket, Bytes(1))); });
    pass_seconds(480, 60);
    EXPECT_EQ(results, "<-4><-4>");
    const std::string listing = ip_command("netstat +");
    EXPECT_TRUE(holds(listing, " tcp       0   2048     80         44.0.0.1   1000 ESTABLISHED     RS"));
    EXPECT_TRUE(holds(listing, "        Out:     rexmit retry: 8 Proc: "));
    EXPECT_TRUE(holds(listing, "\nconnection timed out\n"));
    EXPECT_EQ(tcp_close(socket), tcp_timed_out);
    EXPECT_EQ(records(), 1U);
}

TEST_F(Tcp, AListenerHoldsOffBeyondItsBacklogAndTakesItsQueueAlong)
{
    // The sixth has connected on its side and may wait for a greeting: the repeated SYN ACK lets it in once there is
    // room, where a reset would have cut the connection that it already had.
    for (peer.port = 1; peer.port <= 6; ++peer.port) {
        peer.send("S", 0, 0);
        EXPECT_EQ(peer.send("A", 1, 1), "") << peer.port;
    }
    EXPECT_EQ(tcp_remote(tcp_accept(listener)).port, 1);
    peer.port = 6;
    EXPECT_EQ(after(3), "SA 0 1;");
    EXPECT_EQ(peer.send("A", 1, 1), "");
    EXPECT_EQ(records(TcpState::established), 6U);

    peer.port = 7;
    peer.send("S", 0, 0);
    EXPECT_EQ(tcp_close(listener), 0);
    EXPECT_EQ(peer.send("A", 1, 1), "R 1 0;");
    EXPECT_EQ(records(), 1U);
    EXPECT_FALSE(tcp_accept(listener));
}

TEST_F(Tcp, AHandshakeThatFindsItsAddressAtItsShareWaitsForRoom)
{
    peer.port = 100;
    peer.send("S", 0, 0);
    const uint32_t answered = peer.node_iss;
    std::vector<TcpSocket> held;
    for (peer.port = 1; peer.port <= 10; ++peer.port)
        held.push_back(peer.connect(listener));
    peer.port = 100;
    peer.node_iss = answered;
    EXPECT_EQ(peer.send("A", 1, 1), "");
    EXPECT_EQ(records(TcpState::established), 10U);

    tcp_reset_connection(held[0]);
    tcp_release(held[0]);
    peer.hear();
    EXPECT_EQ(after(3), "SA 0 1;");
    EXPECT_EQ(peer.send("A", 1, 1), "");
    EXPECT_EQ(records(TcpState::established), 10U);
    EXPECT_EQ(tcp_remote(tcp_accept(listener)).port, 100);
}

TEST_F(Tcp, AHandshakeHeldOffIsResetOnceNoSynAckWillBeRepeatedToIt)
{
    // Five wait in the backlog. The next peers wait for a greeting: for one the repeats run out, for another its SYN
    // ACK has to give way to newer ones, and nothing more would ever reach either.
    for (peer.port = 1; peer.port <= 6; ++peer.port) {
        peer.send("S", 0, 0);
        EXPECT_EQ(peer.send("A", 1, 1), "");
    }
    peer.port = 6;
    for (const unsigned seconds : {3, 6, 12, 24}) {
        EXPECT_EQ(after(seconds), "SA 0 1;");
        EXPECT_EQ(peer.send("A", 1, 1), "");
    }
    EXPECT_EQ(after(15), "R 1 0;");

    // SYNs, even from its own address, push out first the answers that nobody has answered; then only peers held off,
    // of as many addresses, push out the oldest one held off.
    ip_command("iproute add 44.1.0.0/16 slip 44.0.0.1");
    peer.port = 7;
    peer.send("S", 0, 0);
    const uint32_t held_off = peer.node_iss;
    EXPECT_EQ(peer.send("A", 1, 1), "");
    pass_seconds(1);
    TcpPeer stranger{.port = 100};
    std::string heard;
    for (; stranger.port < 140; ++stranger.port)
        heard += stranger.send("S", 0, 0);
    EXPECT_EQ(std::ranges::count(heard, 'R'), 0) << heard;
    stranger.address = ip_addr{{44, 1, 0, 0}};
    for (stranger.port = 200; stranger.port < 215; ++stranger.port) {
        stranger.address = next_in_group(host_ip, stranger.address);
        stranger.send("S", 0, 0);
        EXPECT_EQ(stranger.send("A", 1, 1), "") << stranger.port;
    }
    const tcp_header syn{.source_port = 215, .destination_port = 80, .flags = tcp_syn, .window = 2048};
    from_slip(make_datagram(Protocol::tcp, host_ip, node_ip, tcp_bytes(syn, {})));
    settle();
    std::vector<tcp_header> resets;
    for (const SentPacket& packet : take_packets()) {
        const Datagram datagram = packet.datagram();
        ByteReader reader(datagram.data);
        if (const tcp_header header = read_tcp_header(reader).value(); header.has(tcp_rst))
            resets.push_back(header);
    }
    ASSERT_EQ(resets.size(), 1U);
    EXPECT_EQ(resets[0].destination_port, 7);
    EXPECT_EQ(resets[0].seq, held_off + 1);
    EXPECT_EQ(records(TcpState::established), 5U);

    // Data is sent again, and may find room then.
    peer.port = 8;
    peer.send("S", 0, 0);
    const uint32_t answered = peer.node_iss;
    pass_seconds(45);
    peer.hear();
    peer.node_iss = answered;
    EXPECT_EQ(peer.send("PA", 1, 1, "HELO"), "");
}

TEST_F(Tcp, RepeatsThatFallDueWhileTheNodeIsBusyAreCaughtUpWith)
{
    // The node gets to its repeats only once two have fallen due; the one that goes out then stands for both, and
    // the client held off is still reset when its wait ends.
    for (peer.port = 1; peer.port <= 6; ++peer.port) {
        peer.send("S", 0, 0);
        EXPECT_EQ(peer.send("A", 1, 1), "");
    }
    peer.port = 6;
    pass_seconds(10, 10);
    EXPECT_EQ(peer.hear(), "SA 0 1;");
    EXPECT_EQ(after(11), "SA 0 1;");
    EXPECT_EQ(after(24), "SA 0 1;");
    EXPECT_EQ(after(15), "R 1 0;");
}

TEST_F(Tcp, AHandshakeWithoutRoomWhoseSynAckWasPushedOutWaitsAllTheSame)
{
    for (peer.port = 1; peer.port <= 5; ++peer.port) {
        peer.send("S", 0, 0);
        peer.send("A", 1, 1);
    }
    peer.port = 6;
    peer.send("S", 0, 0);
    const uint32_t answered = peer.node_iss;
    TcpPeer stranger{.port = 100};
    for (; stranger.port < 116; ++stranger.port)
        stranger.send("S", 0, 0);
    peer.node_iss = answered;
    EXPECT_EQ(peer.send("A", 1, 1), "");

    EXPECT_TRUE(tcp_accept(listener));
    pass_seconds(3);
    const std::vector<SentPacket> sent = take_packets();
    EXPECT_TRUE(std::ranges::any_of(sent, [&](const SentPacket& packet) {
        const Datagram datagram = packet.datagram();
        ByteReader reader(datagram.data);
        const tcp_header header = read_tcp_header(reader).value();
        return header.destination_port == 6 && header.has(tcp_syn) && header.seq == answered;
    }));
    EXPECT_EQ(peer.send("A", 1, 1), "");
    EXPECT_EQ(records(TcpState::established), 6U);
}

// SYNs forged from made-up addresses, `per_second` of them, while the clock runs on in tenths of a second; and the SYN
// ACKs that the node sent meanwhile to each address and port.
struct SynFlood {
    std::minstd_rand random{1};
    std::map<std::pair<uint32_t, uint16_t>, int> answers;

    void run(unsigned per_second, unsigned tenths)
    {
        for (unsigned tenth = 0; tenth < tenths; ++tenth) {
            for (unsigned sent = 0; sent < per_second / 10; ++sent) {
                const Endpoint from{ip_addr::from_number(0x0A00'0000 | (random() & 0xFF'FFFF)),
                                    static_cast<uint16_t>(1024 + random() % 60'000)};
                const tcp_header syn{.source_port = from.port,
                                     .destination_port = 80,
                                     .seq = static_cast<uint32_t>(random()),
                                     .flags = tcp_syn,
                                     .window = 2048};
                from_slip(make_datagram(Protocol::tcp, from.address, node_ip, tcp_bytes(syn, {})));
            }
            advance_clock(100);
            settle();
            hear();
        }
    }

    void hear()
    {
        for (const SentPacket& packet : take_packets()) {
            const Datagram datagram = packet.datagram();
            ByteReader reader(datagram.data);
            const tcp_header header = read_tcp_header(reader).value();
            if (header.has(tcp_syn) && header.has(tcp_ack))
                ++answers[{datagram.header.destination.number(), header.destination_port}];
        }
    }

    int answered(const TcpPeer& peer) const
    {
        const auto found = answers.find({peer.address.number(), peer.port});
        return found == answers.end() ? 0 : found->second;
    }
};

TEST_F(Tcp, ClientsWhoseAcknowledgementIsLostGetTheirRepeatThroughAFlood)
{
    // Each client has its connection; the node learns of it only from the answer to a repeated SYN ACK.
    ip_command("iproute add 10.0.0.0/8 slip 44.0.0.1; iproute add 44.1.0.0/16 slip 44.0.0.1");
    SynFlood flood;
    std::vector<TcpPeer> clients;
    for (uint16_t number = 1; number <= 8; ++number) {
        clients.push_back({.address = ip_addr{{44, 1, 0, static_cast<uint8_t>(number)}}, .port = number});
        clients.back().send("S", 0, 0);
        flood.run(100, 5);
    }
    flood.run(100, 40);
    size_t connected = 0;
    for (TcpPeer& client : clients) {
        EXPECT_GE(flood.answered(client), 1) << client.port;
        if (flood.answered(client) > 0)
            client.send("A", 1, 1);
        connected += tcp_accept_timeout(listener, 0) != nullptr;
    }
    EXPECT_EQ(connected, clients.size());
}

TEST_F(Tcp, AnAddressThatWaitsForRoomHoldsNoGroupOfAnswersThroughAFlood)
{
    // A stranger's address has its share of connections, and so all his handshakes wait for room: they must not take
    // the places of the answers to other clients of the same group, whose acknowledgement may be lost.
    ip_command("iproute add 10.0.0.0/8 slip 44.0.0.1; iproute add 44.1.0.0/16 slip 44.0.0.1");
    std::map<uint16_t, uint32_t> answered;
    for (peer.port = 200; peer.port < 216; ++peer.port) {
        peer.send("S", 0, 0);
        answered[peer.port] = peer.node_iss;
    }
    std::vector<TcpSocket> share;
    for (peer.port = 1; peer.port <= 10; ++peer.port)
        share.push_back(peer.connect(listener));
    for (const auto& [port, cookie] : answered) {
        peer.port = port;
        peer.node_iss = cookie;
        EXPECT_EQ(peer.send("A", 1, 1), "") << port;
    }

    // Others of the stranger's group: a client, and SYNs forged behind it, beside the flood from everywhere.
    TcpPeer client{.address = next_in_group(peer.address, ip_addr{{44, 1, 0, 0}}), .port = 1};
    pass_seconds(1);
    client.send("S", 0, 0);
    TcpPeer forger{.address = next_in_group(peer.address, client.address)};
    for (forger.port = 1; forger.port <= 2; ++forger.port)
        forger.send("S", 0, 0);
    SynFlood flood;
    flood.run(100, 40);
    EXPECT_GE(flood.answered(client), 1);
    client.send("A", 1, 1);
    EXPECT_EQ(tcp_remote(tcp_accept_timeout(listener, 0)), (Endpoint{client.address, 1}));
}

TEST_F(Tcp, ABurstOfSynsFromOneAddressDrawsFewRepeats)
{
    // The node must not multiply what a stranger sends to the address that he names.
    for (peer.port = 1000; peer.port < 1200; ++peer.port)
        EXPECT_EQ(peer.send("S", 0, 0), "SA 0 1;");
    pass_seconds(61);
    const std::string repeats = peer.hear();
    size_t count = 0;
    for (size_t at = repeats.find("SA"); at != repeats.npos; at = repeats.find("SA", at + 1))
        ++count;
    EXPECT_EQ(count, 64U);
    EXPECT_EQ(repeats.find('R'), repeats.npos);
}

TEST_F(Tcp, ARepeatedSynDrawsTheSameSynAck)
{
    // In another second of the clock, and so of the cookie; the peer took the first answer, and its acknowledgement
    // and first data are lost.
    peer.send("S", 0, 0);
    const uint32_t first = peer.node_iss;
    pass_seconds(2);
    EXPECT_EQ(peer.send("S", 0, 0), "SA 0 1;");
    EXPECT_EQ(peer.node_iss, first);
    EXPECT_EQ(peer.send("A", 6, 1), "");
    EXPECT_EQ(peer.send("PA", 1, 1, "hello"), "A 1 6;");
    EXPECT_EQ(read(tcp_accept(listener)), "hello");
}

TEST_F(Tcp, AHandshakeMadeOnARepeatedSynAckTimesOnlyThatRepeat)
{
    // The last repeat as well as an earlier one.
    const unsigned repeats_after[] = {3, 6, 12, 24};
    for (const size_t answered : {3, 4}) {
        peer.send("S", 0, 0);
        for (const unsigned seconds : std::span(repeats_after).first(answered))
            EXPECT_EQ(after(seconds), "SA 0 1;");
        peer.send("A", 1, 1);
        const TcpSocket socket = tcp_accept(listener);
        EXPECT_EQ(write(socket, 10), "PA 1 1 +10;") << answered;
        EXPECT_EQ(after(1), "PA 1 1 +10;") << answered;
        peer.send("A", 1, 11);
        ++peer.port;
    }
}

TEST_F(Tcp, AnEndedConnectionsSocketLeavesItsSuccessorAlone)
{
    std::vector<TcpSocket> ended;
    for (peer.port = 1; peer.port < 40; ++peer.port) {
        ended.push_back(peer.connect(listener));
        tcp_release(ended.back());
        peer.hear();
        peer.send("FA", 1, 2);
    }
    const TcpSocket fresh = peer.connect(listener);
    ASSERT_TRUE(fresh);
    peer.send("A", 1, 1, "mine");
    for (const TcpSocket& socket : ended)
        EXPECT_EQ(read(socket) + formatted("%d", tcp_close(socket)), "<-1>-1");
    pass_seconds(121);
    EXPECT_EQ(read(fresh), "mine");
}

TEST_F(Tcp, NoTimerIsLostWhenAllExpireTogether)
{
    ip_command("iproute add 44.1.0.0/16 slip 44.0.0.1");
    std::vector<TcpSocket> sockets;
    for (uint16_t port = 1; port < 40; ++port) {
        move_peer(port);
        sockets.push_back(peer.connect(listener));
        write(sockets.back(), 1);
        timer_start(sockets.back()->timer(TcpEvent::send), 999);
    }
    pass_seconds(2);
    EXPECT_TRUE(holds(logged(), "oport full (480)"));
    for (const TcpSocket& socket : sockets)
        EXPECT_EQ(socket->timing.retries, 1);
}

TEST_F(Tcp, OnlyAResetAtTheNextSequenceNumberEndsAConnection)
{
    const TcpSocket socket = peer.connect(listener);
    EXPECT_EQ(peer.send("R", 2 + tcp_ring_size, 0), "");
    EXPECT_EQ(peer.send("R", 2, 0), "A 1 1;");
    EXPECT_EQ(peer.send("RA", tcp_ring_size, 1), "");
    pass_seconds(1);
    EXPECT_EQ(peer.send("RA", tcp_ring_size, 1), "A 1 1;");
    EXPECT_EQ(socket->state, TcpState::established);
    EXPECT_EQ(peer.send("R", 1, 0), "");
    EXPECT_EQ(read(socket), "<-1>");
}

TEST_F(Tcp, OurResetCarriesTheNumberBehindAllThatWasSent)
{
    // The peer may have taken what it has not acknowledged yet, and it takes a reset only at the number it expects.
    const TcpSocket socket = peer.connect(listener);
    EXPECT_EQ(write(socket, 10), "PA 1 1 +10;");
    tcp_reset_connection(socket);
    EXPECT_EQ(peer.hear(), "R 11 0;");
}

TEST_F(Tcp, WhatAStrangerDrawsOnHisOwnConnectionsTellsNothingOfAnothers)
{
    // He forges a reset into someone else's connection and then counts the challenges that his own connections draw;
    // a limit that they shared with it would give him one fewer whenever his guess hit its window.
    ip_command("iproute add 44.1.0.0/16 slip 44.0.0.1");
    const TcpSocket victim = peer.connect(listener);
    constexpr uint16_t own = 12;
    for (uint16_t port = 1; port <= own; ++port) {
        move_peer(port);
        peer.connect(listener);
    }
    for (const uint32_t guess : {100U, 100'000U}) {
        pass_seconds(1);
        peer.address = host_ip;
        peer.port = 1000;
        peer.send("R", guess, 0);
        size_t drawn = 0;
        for (uint16_t port = 1; port <= own; ++port) {
            move_peer(port);
            drawn += !peer.send("R", 100, 0).empty();
        }
        EXPECT_EQ(drawn, own) << "after a guess at " << guess;
    }
    EXPECT_EQ(victim->state, TcpState::established);
    EXPECT_EQ(records(TcpState::established), own + 1U);
}

TEST_F(Tcp, DataIsTakenOnlyWithAnAcknowledgementThatThePeerMayHaveSent)
{
    // Acknowledgements from below what the node has had acknowledged by more than the largest window that the peer
    // has ever offered (4000, though it offers 100 now), or beyond what it has sent, are a stranger's guesses.
    const TcpSocket socket = peer.connect(listener);
    peer.window = 100;
    EXPECT_EQ(peer.send("A", 1, 1), "");
    const std::pair<uint32_t, bool> cases[] = {
        {1U - 4000, true}, {1U - 4001, false}, {1U + 0x8000'0000, false}, {2, false}, {1, true},
    };
    uint32_t seq = 1;
    for (const auto& [ack, taken] : cases) {
        pass_seconds(1);
        EXPECT_EQ(peer.send("PA", seq, ack, "x"), formatted("A 1 %u;", seq + taken)) << "acknowledging " << ack;
        seq += taken;
    }
    EXPECT_EQ(read(socket), "xx");
}

TEST_F(Tcp, SynsOutsideTheWindowDrawAsFewAcknowledgementsAndDataStillGetsOne)
{
    const TcpSocket socket = peer.connect(listener);
    EXPECT_EQ(peer.send("S", 100'000, 0), "A 1 1;");
    EXPECT_EQ(peer.send("S", 200'000, 0), "");
    EXPECT_EQ(peer.send("A", 100'000, 1, "x"), "A 1 1;");
    EXPECT_EQ(peer.send("A", 100'000, 1, "x"), "A 1 1;");
    pass_seconds(1);
    EXPECT_EQ(peer.send("S", 300'000, 0), "A 1 1;");
    EXPECT_EQ(socket->state, TcpState::established);
}

TEST_F(Tcp, HalfOpenConnectionsTakeNoRecordAndNoShare)
{
    for (peer.port = 1000; peer.port < 1100; ++peer.port)
        EXPECT_EQ(peer.send("S", 0, 0), "SA 0 1;");
    EXPECT_EQ(records(), 1U);
    std::vector<TcpSocket> held;
    for (peer.port = 1; peer.port <= 10; ++peer.port)
        held.push_back(peer.connect(listener));
    EXPECT_TRUE(std::ranges::all_of(held, [](const TcpSocket& it) { return it != nullptr; }));
    EXPECT_TRUE(peer.send("S", 0, 0).starts_with("RA "));
    EXPECT_TRUE(peer.send("A", 1, 1).starts_with("R "));
    EXPECT_EQ(records(TcpState::established), 10U);

    // The size that a SYN's option told comes back with its acknowledgement.
    ip_command("iproute add 44.1.0.0/16 slip 44.0.0.1");
    move_peer(1);
    peer.options = {2, 4, 0, 100};
    const TcpSocket sized = peer.connect(listener);
    EXPECT_TRUE(write(sized, 500).starts_with("PA 1 1 +80;PA 81 1 +80;"));
}

TEST_F(Tcp, AFullTableMakesRoomForANewcomerAtTheCostOfTheLeastClaim)
{
    ip_command("iproute add 44.1.0.0/16 slip 44.0.0.1");
    std::vector<TcpSocket> held; // ten each from 44.1.0.0 to .2, nine from .3
    for (peer.port = 1; peer.port <= 39; ++peer.port) {
        peer.address = ip_addr{{44, 1, 0, static_cast<uint8_t>((peer.port - 1) / 10)}};
        held.push_back(peer.connect(listener));
    }
    ASSERT_EQ(records(), 40U);
    const TcpSocket& user = held[0];
    tcp_hold_for_user(user);

    // One that the node has closed goes first, at once; then, once they have gone the grace without progress, the
    // oldest stranger of an address that holds ten.
    tcp_release(held[35]);
    peer.node_iss = held[35]->snd.una - 1;
    EXPECT_EQ(peer.hear(), "FA 1 1;");
    peer.address = ip_addr{{44, 1, 0, 3}};
    peer.port = 36;
    peer.send("A", 1, 2);
    EXPECT_EQ(held[35]->state, TcpState::fin_wait_2);
    peer.address = ip_addr{{44, 1, 0, 9}};
    peer.port = 100;
    EXPECT_TRUE(peer.connect(listener));
    EXPECT_EQ(held[35]->state, TcpState::free);
    pass_seconds(30);
    for (peer.port = 101; peer.port <= 102; ++peer.port)
        EXPECT_TRUE(peer.connect(listener)) << peer.port;
    EXPECT_EQ(held[1]->state, TcpState::free);
    EXPECT_EQ(held[10]->state, TcpState::free);
    EXPECT_EQ(read(held[10]), "<-1>");
    EXPECT_EQ(held[2]->state, TcpState::established);
    EXPECT_EQ(user->state, TcpState::established);
}

// One connection each from many addresses ties them all as holders; what decides is who has moved data last.
TEST_F(Tcp, AFullTableMakesRoomAtTheCostOfTheConnectionThatHasGoneLongestWithoutProgress)
{
    ip_command("iproute add 44.1.0.0/16 slip 44.0.0.1");
    std::vector<TcpSocket> held;
    const auto connect_from = [&](uint16_t number) {
        peer.address = ip_addr{{44, 1, static_cast<uint8_t>(number / 200), static_cast<uint8_t>(number % 200)}};
        peer.port = number;
        held.push_back(peer.connect(listener));
        EXPECT_TRUE(held.back()) << "no room for " << number;
        return held.back() ? held.back()->snd.una - 1 : 0;
    };
    const uint32_t typing_iss = connect_from(1);
    const uint32_t loading_iss = connect_from(2);
    for (uint16_t number = 3; number <= 39; ++number)
        connect_from(number);
    ASSERT_EQ(records(), 40U);
    pass_seconds(30);

    // One user types a line, the other has his download acknowledged; by the newcomers all have gone the grace
    // without progress.
    peer.address = ip_addr{{44, 1, 0, 1}};
    peer.port = 1;
    peer.node_iss = typing_iss;
    peer.send("PA", 1, 1, "ab1cd\r");
    peer.address = ip_addr{{44, 1, 0, 2}};
    peer.port = 2;
    peer.node_iss = loading_iss;
    EXPECT_EQ(write(held[1], 100), "PA 1 1 +100;");
    pass_seconds(5);
    peer.send("A", 1, 101);
    pass_seconds(30);

    // A stranger's repeated acknowledgement, keepalive and segment beyond the window move nothing.
    peer.address = ip_addr{{44, 1, 0, 3}};
    peer.port = 3;
    peer.node_iss = held[2]->snd.una - 1;
    peer.send("A", 1, 1);
    peer.send("A", 0, 1, "k");
    peer.send("PA", 1 + tcp_ring_size, 1, "beyond");

    for (uint16_t number = 100; number <= 102; ++number)
        connect_from(number);
    EXPECT_EQ(held[0]->state, TcpState::established);
    EXPECT_EQ(held[1]->state, TcpState::established);
    EXPECT_EQ(read(held[0]), "ab1cd\r");
    for (const size_t silent : {2, 3, 4})
        EXPECT_EQ(held[silent]->state, TcpState::free) << silent;
    EXPECT_EQ(held[5]->state, TcpState::established);
}

// Strangers who reopen as soon as they are pushed out are always fresher than a user who pauses between his lines; only
// a connection that has gone the grace without progress gives way, so they push out only each other.
TEST_F(Tcp, StrangersWhoKeepReopeningPushOutNoUserWhoMakesProgressNowAndThen)
{
    ip_command("iproute add 44.1.0.0/16 slip 44.0.0.1");
    uint16_t next = 1;
    const auto newcomer = [&] { // each from an address of his own
        peer.address = ip_addr{{44, 1, static_cast<uint8_t>(next / 200), static_cast<uint8_t>(next % 200)}};
        peer.port = next++;
        return peer.connect(listener);
    };
    const TcpSocket user = newcomer();
    TcpPeer typing = peer;
    while (records() < 40)
        newcomer();

    size_t let_in = 0;
    uint32_t typed = 0;
    for (unsigned second = 0; second < 120; ++second) {
        if (second % 5 == 0) {
            typing.send("PA", 1 + typed, 1, "ls\r");
            typed += 3;
        }
        for (int tries = 0; tries < 10; ++tries)
            let_in += newcomer() != nullptr;
        pass_seconds(1);
        take_packets();
    }
    EXPECT_EQ(user->state, TcpState::established);
    EXPECT_EQ(read(user).size(), typed);
    EXPECT_GE(let_in, 38U * 3);
}

TEST_F(Tcp, AFewAddressesThatHoldTheTableWithATrickleGiveWayToANewcomer)
{
    ip_command("iproute add 44.1.0.0/16 slip 44.0.0.1");
    std::vector<std::pair<TcpPeer, TcpSocket>> held;
    for (peer.port = 1; peer.port <= 39; ++peer.port) { // four addresses at their share
        peer.address = ip_addr{{44, 1, 0, static_cast<uint8_t>(1 + (peer.port - 1) / 10)}};
        held.emplace_back(peer, peer.connect(listener));
    }
    ASSERT_EQ(records(), 40U);
    for (uint32_t sent = 0; sent < 3; ++sent) { // a byte from each every 20 s: never silent for the grace
        for (auto& [trickler, connection] : held)
            trickler.send("PA", 1 + sent, 1, "x");
        pass_seconds(20);
        take_packets();
    }

    peer.address = ip_addr{{44, 1, 1, 1}};
    peer.port = 100;
    ASSERT_TRUE(peer.connect(listener));
    EXPECT_EQ(std::ranges::count_if(held, [](const auto& it) { return it.second->state == TcpState::free; }), 1);
}

TEST_F(Tcp, ANewcomerWhoFindsEveryStrangerFreshIsHeldOffUntilOneHasGoneTheGraceWithoutProgress)
{
    ip_command("iproute add 44.1.0.0/16 slip 44.0.0.1");
    std::vector<TcpSocket> held;
    for (peer.port = 1; peer.port <= 39; ++peer.port) {
        peer.address = ip_addr{{44, 1, 0, static_cast<uint8_t>(peer.port)}};
        held.push_back(peer.connect(listener));
    }
    ASSERT_EQ(records(), 40U);
    pass_seconds(20);

    // Its SYN ACK is repeated after 3, 9 and 21 s; at the third repeat the strangers have been silent for 41 s.
    peer.address = ip_addr{{44, 1, 1, 1}};
    peer.port = 100;
    EXPECT_EQ(peer.send("S", 0, 0), "SA 0 1;");
    EXPECT_EQ(peer.send("A", 1, 1), "");
    for (const unsigned seconds : {3, 6}) {
        EXPECT_EQ(after(seconds), "SA 0 1;");
        EXPECT_EQ(peer.send("A", 1, 1), "");
    }
    EXPECT_FALSE(tcp_accept_timeout(listener, 0));
    EXPECT_EQ(records(TcpState::established), 39U);
    EXPECT_EQ(after(12), "SA 0 1;");
    peer.send("A", 1, 1);
    const TcpSocket admitted = tcp_accept_timeout(listener, 0);
    ASSERT_TRUE(admitted);
    EXPECT_EQ(tcp_remote(admitted).port, 100);
    EXPECT_EQ(held[0]->state, TcpState::free);

    // Once past the grace a stranger gives way at once.
    peer.port = 101;
    EXPECT_TRUE(peer.connect(listener));
    EXPECT_EQ(held[1]->state, TcpState::free);
    EXPECT_EQ(records(TcpState::established), 39U);
}

// The grace shields a stranger only from other strangers: a listener or connection that the node opens itself, as for
// a user's FTP data, still takes the place of the stranger with the least claim; and a user's connections that the
// node holds do not count towards an address that crowds the table.
TEST_F(Tcp, AFreshStrangerGivesWayToWhatTheNodeOpensButAUsersHeldConnectionCrowdsNobody)
{
    ip_command("iproute add 44.1.0.0/16 slip 44.0.0.1");
    std::vector<TcpSocket> held;
    std::vector<TcpPeer> page;
    for (peer.port = 1; peer.port <= 39;
         ++peer.port) { // the first three from the user's address, the rest each his own
        peer.address = ip_addr{{44, 1, 0, static_cast<uint8_t>(peer.port <= 3 ? 1 : peer.port)}};
        held.push_back(peer.connect(listener));
        if (peer.port == 2 || peer.port == 3)
            page.push_back(peer);
    }
    ASSERT_EQ(records(), 40U);
    tcp_hold_for_user(held[0]); // his login; his web page has the other two, which ask for it
    pass_seconds(5);
    for (TcpPeer& reader : page)
        reader.send("PA", 1, 1, "GET");
    take_packets();

    peer.address = ip_addr{{44, 1, 1, 1}};
    peer.port = 100;
    EXPECT_FALSE(peer.connect(listener));
    EXPECT_EQ(records(TcpState::established), 39U);

    const TcpSocket passive = tcp_open("", 0, 81);
    ASSERT_TRUE(passive);
    EXPECT_EQ(passive->state, TcpState::listen);
    EXPECT_EQ(std::ranges::count_if(held, [](const TcpSocket& it) { return it->state == TcpState::free; }), 1);
    EXPECT_EQ(held[1]->state, TcpState::established);
    EXPECT_EQ(held[2]->state, TcpState::established);
}

// What a connection had still to send when the node was reset is not sent by the node that boots after it.
TEST_F(Tcp, AResetForgetsWhatConnectionsWereToSend)
{
    const TcpSocket socket = peer.connect(listener);
    ASSERT_EQ(tcp_send(socket, Bytes(5, 'w')), 5);
    node_reset();

    start_ip();
    EXPECT_EQ(after(60), "");
}

// A node that boots after a reset neither repeats the SYN ACKs of the one before nor takes their cookies.
TEST_F(Tcp, AHandshakeBegunBeforeAResetIsNotFinishedAfterIt)
{
    EXPECT_EQ(peer.send("S", 0, 0), "SA 0 1;");
    node_reset();

    start_ip();
    listener = tcp_open("", 0, 80);
    EXPECT_EQ(after(3), "");
    EXPECT_EQ(peer.send("A", 1, 1), "R 1 0;");
    EXPECT_EQ(records(), 1U);
}

// A regression that leaves a test waiting fails it, and the test goes on, where it would hang until the test runner
// gave up.
TEST_F(Tcp, AWaitForWhatNeverComesFailsTheTest)
{
    TcpSocket accepted;
    EXPECT_NONFATAL_FAILURE(accepted = tcp_accept(listener), "s of node time for what did not come");
    EXPECT_EQ(read(accepted), "<-1>");

    const TcpSocket connected = peer.connect(listener);
    std::string got;
    EXPECT_NONFATAL_FAILURE(got = read(connected), "s of node time for what did not come");
    EXPECT_EQ(got, "<-4>");

    // A second reader of a connection yields until the first one is done, where the first one sleeps.
    ++peer.port;
    const TcpSocket shared = peer.connect(listener);
    spawn("READER", [shared] { read(shared); });
    settle();
    EXPECT_NONFATAL_FAILURE(got = read(shared), "times in one place for what did not come");
    EXPECT_EQ(got, "<-4>");
}

} // namespace
} // namespace kelo::test
