#include "ip/tcp/tcb.h"
#include "main/startup.h"
#include "tests/support/files.h"
#include "tests/support/radio.h"
#include "tests/support/tcp_peer.h"
#include "tests/unit/ip/ip_fixture.h"

#include <gtest/gtest-spi.h>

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
    // Five wait in the backlog. The next peers wait for a greeting: for one the repeats run out, for the other
    // strangers' SYNs take the place of its SYN ACK, and nothing more would ever reach either.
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

    peer.port = 7;
    peer.send("S", 0, 0);
    EXPECT_EQ(peer.send("A", 1, 1), "");
    TcpPeer stranger{.port = 100};
    std::string heard;
    for (; stranger.port < 116; ++stranger.port)
        heard += stranger.send("S", 0, 0);
    EXPECT_EQ(std::ranges::count(heard, 'R'), 1) << heard;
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

    // One that the node has closed goes first, then the oldest stranger of an address that holds ten.
    tcp_release(held[35]);
    peer.node_iss = held[35]->snd.una - 1;
    EXPECT_EQ(peer.hear(), "FA 1 1;");
    peer.address = ip_addr{{44, 1, 0, 3}};
    peer.port = 36;
    peer.send("A", 1, 2);
    EXPECT_EQ(held[35]->state, TcpState::fin_wait_2);
    peer.address = ip_addr{{44, 1, 0, 9}};
    for (peer.port = 100; peer.port <= 102; ++peer.port)
        EXPECT_TRUE(peer.connect(listener)) << peer.port;
    EXPECT_EQ(held[35]->state, TcpState::free);
    EXPECT_EQ(held[1]->state, TcpState::free);
    EXPECT_EQ(held[10]->state, TcpState::free);
    EXPECT_EQ(read(held[10]), "<-1>");
    EXPECT_EQ(held[2]->state, TcpState::established);
    EXPECT_EQ(user->state, TcpState::established);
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
