#include "ax25/call_list.h"
#include "ax25/indication.h"
#include "ax25/link_table.h"
#include "command/interpreter.h"
#include "command/node_config.h"
#include "netrom/circuit_transfer.h"
#include "netrom/endpoint.h"
#include "netrom/relay.h"
#include "netrom/route_update.h"
#include "session/handle_pool.h"
#include "session/hooks.h"
#include "session/outgoing.h"
#include "session/user_table.h"
#include "tests/support/fake_connection.h"
#include "tests/support/neighbour.h"
#include "tests/support/processes.h"
#include "tests/support/radio.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace kelo::test {
namespace {

using namespace std::string_literals;

constexpr CircuitName peers_name{7, 77};
constexpr uint32_t tfrack = 100'000;

constexpr auto commands = std::to_array<cmd_row>({
    {"connect", 1, connect_cmd, ""},
    {"loop", 1, [](std::string_view) { user_printf("loop %d\r", l4_localloop()); }, ""},
});

// The test is the transport layer of the node N0PEER.
class Transport : public testing::Test {
protected:
    Transport()
    {
        nr_link& link = peer.join(LinkType::broadcast);
        link.fixed_quality = 200;
        node_config.router.obsInit = 12;
        nr_update(link, peer.call, 200);
        command_hooks.node_commands = commands;
        netrom_hooks.route_quality = [](const ax25_addr&) { return std::optional(200); };
    }

    static l7_handle& open(std::string_view target)
    {
        return *l7_open(&netrom_methods, proc_current(), ax25_aton("N0USR"), l2_mycall(), {&target, 1});
    }

    // Leaves `circuit` connected, with nothing to read and nothing sent.
    l7_handle& connect(const std::string& terms = "\x0A")
    {
        l7_handle& handle = open("N0PEER");
        accept(terms);
        EXPECT_EQ(read(), "<0>");
        return handle;
    }

    void accept(const std::string& terms = "\x0A")
    {
        circuit = &l4_circuits()[Packet::of(peer.take().at(0)).header.circuit.index];
        send(Opcode::connect_ack, peers_name.index, peers_name.id, terms);
    }

    void send(Opcode opcode, uint8_t tx = 0, uint8_t rx = 0, const std::string& data = {}, uint8_t flags = 0)
    {
        peer.send(Packet{{peer.call, l2_mycall(), 9, circuit->own, tx, rx, opcode, flags}, data});
    }

    void acknowledge(uint8_t rx, uint8_t flags = 0) { send(Opcode::information_ack, 0, rx, {}, flags); }

    Packet request(std::string_view user, char window = 4, CircuitName name = peers_name)
    {
        return {{peer.call, l2_mycall(), 9, name, 0, 0, Opcode::connect_request},
                window + address(user) + address("N0PEER")};
    }

    void queue(std::string_view letters)
    {
        for (const char& letter : letters)
            ASSERT_TRUE(l4_send(*circuit, information({&letter, 1})));
    }

    // Each packet as "I2,0+(118)": its sequence numbers, '+' more follows, '!' choke, '?' NAK, the size of long data.
    std::string sent()
    {
        constexpr const char* names[] = {"OP0", "CREQ", "CACK", "DREQ", "DACK", "I", "IACK"};
        std::string text;
        for (const std::string& bytes : peer.take()) {
            const auto [header, data] = Packet::of(bytes);
            text += (text.empty() ? "" : " ") + std::string(names[static_cast<int>(header.opcode)]);
            if (header.opcode >= Opcode::information)
                text += formatted("%d,%d", header.tx_sequence, header.rx_sequence);
            for (const auto& [flag, mark] : {std::pair{flag_more, "+"}, {flag_choke, "!"}, {flag_nak, "?"}})
                text += header.has(flag) ? mark : "";
            if (data.size() > 20)
                text += formatted("(%d)", data.size());
        }
        return text;
    }

    std::string sent_after(uint32_t ms)
    {
        pass_time(ms);
        return sent();
    }

    // Frames end in '|'; indications are their codes in brackets.
    std::string read()
    {
        std::string text;
        while (const OwnedBuffer entry{l4_recv(*circuit)})
            text += entry->is_indication() ? formatted("<%c>", entry->kind)
                                           : std::string(text_of(entry->received_info())) + '|';
        return text;
    }

    // A user relayed to the peer who sends `frames` full frames; returns what he sent.
    std::string relay_a_user_who_leaves(FakeConnection& user, int frames)
    {
        user.connect();
        user.send("c n0peer\r");
        accept();
        std::string left;
        for (char letter = 'a'; letter < 'a' + frames; ++letter) {
            left += std::string(max_info_length, letter);
            user.send(std::string(max_info_length, letter));
        }
        return left;
    }

    // Takes what the peer heard into `delivered`, by sequence number (what the node sends again is the same), and notes
    // a disconnect request in `ended`. True when information came.
    bool hear(std::map<uint8_t, std::string>& delivered, bool& ended)
    {
        bool informed = false;
        for (const std::string& bytes : peer.take()) {
            const Packet packet = Packet::of(bytes);
            ended = ended || packet.header.opcode == Opcode::disconnect_request;
            if (packet.header.opcode == Opcode::information) {
                delivered.try_emplace(packet.header.tx_sequence, packet.data);
                informed = true;
            }
        }
        return informed;
    }

    static std::string joined(const std::map<uint8_t, std::string>& delivered)
    {
        std::string text;
        for (const auto& [sequence, data] : delivered)
            text += data;
        return text;
    }

    bool started = (start_router(), true);
    Neighbour peer{"N0PEER"};
    l4_circuit* circuit = nullptr;
};

TEST_F(Transport, AnUnansweredRequestIsRepeatedFourTimesAndThenFails)
{
    circuit = static_cast<l4_circuit*>(open("N0PEER").object);
    queue("a");
    const std::string name{static_cast<char>(circuit->own.index), static_cast<char>(circuit->own.id)};
    EXPECT_EQ(peer.take(), std::vector{address("N0NODE") + address("N0PEER").substr(0, 6) + "\x61\x19" + name +
                                       "\0\0\x01\x0A"s + address("N0USR") + address("N0NODE")});
    EXPECT_EQ(sent_after(5 * tfrack), "CREQ CREQ CREQ CREQ");
    EXPECT_EQ(read(), "<4>");
    EXPECT_EQ(buf_avail(), buf_total());
}

TEST_F(Transport, TheWindowStaysWithinOneAndTheOwnLimit)
{
    for (const auto& [terms, window] : {std::pair{"\0"s, 1}, {"\x03", 3}, {"\xFF", 10}, {"", 10}}) {
        connect(terms);
        EXPECT_EQ(circuit->window, window);
    }
    peer.send(request("N0USR", 0));
    EXPECT_EQ(Packet::of(peer.take().at(0)).data, "\x01");
}

TEST_F(Transport, RequestsAreAnsweredOnceEachOrRefused)
{
    for (int repeat = 0; repeat < 2; ++repeat) {
        peer.send(request("N0USR"));
        EXPECT_TRUE(sent().starts_with("CACK"));
    }
    Packet cut = request("N0USR", 4, {1, 1});
    cut.data.pop_back();
    peer.send(cut);
    EXPECT_EQ(sent(), "");

    connect_list = {'-', {ax25_aton("N0BAD")}};
    peer.send(request("N0BAD", 4, {2, 2}));
    EXPECT_EQ(sent(), "CACK!");
    EXPECT_EQ(l4_active(), 1U);

    for (uint8_t id = 1; id < 10; ++id)
        peer.send(request("N0USR", 4, {3, id}));
    peer.take();
    peer.send(request("N0USR", 4, {4, 4}));
    EXPECT_EQ(sent(), "CACK!");
}

TEST_F(Transport, LongFramesAreCutAndRefusedWholeWhenTheirPiecesDoNotFit)
{
    connect();
    l4_send(*circuit, information(std::string(237, 'x')));
    EXPECT_EQ(sent(), "I0,0+(118) I1,0+(118) I2,0");

    node_config.transport.paclen = 64;
    queue(std::string(57, 'x'));
    const OwnedBuffer frame(information(std::string(256, 'x')));
    EXPECT_FALSE(l4_send(*circuit, frame.get()));
    EXPECT_EQ(circuit->send_queue.count, 60U);
}

TEST_F(Transport, PiecesAreJoinedUpTo256BytesAndEarlyPacketsWaitTheirTurn)
{
    connect();
    const std::string half(128, 'x');
    send(Opcode::information, 1, 0, half);
    send(Opcode::information, 0, 0, half, flag_more);
    send(Opcode::information, 0, 0, "again");
    EXPECT_EQ(read(), half + half + '|');

    send(Opcode::information, 2, 0, half, flag_more);
    send(Opcode::information, 3, 0, half + 'y');
    EXPECT_EQ(read(), half + '|' + half + "y|");
    EXPECT_EQ(sent_after(3000), "IACK0,4");

    send(Opcode::information, 5, 0, "late");
    EXPECT_EQ(sent_after(tfrack), "IACK0,4 IACK0,4?");
    send(Opcode::information, 4, 0, "gap");
    EXPECT_EQ(read(), "gap|late|");
}

TEST_F(Transport, AfterANakOrTimeOutPacketsGoOneAtATimeUntilAcknowledged)
{
    connect("\x04");
    queue("abcdefgh");
    EXPECT_EQ(sent(), "I0,0 I1,0 I2,0 I3,0");
    acknowledge(50);
    acknowledge(1, flag_nak);
    EXPECT_EQ(sent(), "I1,0");
    acknowledge(4);
    EXPECT_EQ(sent(), "I4,0 I5,0 I6,0 I7,0");
    EXPECT_EQ(sent_after(tfrack), "I4,0");
    acknowledge(8);
    EXPECT_EQ(sent_after(3 * tfrack), "");
    EXPECT_EQ(buf_avail(), buf_total());
}

TEST_F(Transport, EachSideChokesTheOtherAndAcknowledgesAllTheSame)
{
    connect("\x02");
    for (uint8_t number = 0; number < 5; ++number)
        send(Opcode::information, number, 0, "x", flag_choke);
    queue("ab");
    EXPECT_EQ(sent_after(3000), "IACK0,5!");
    read();
    EXPECT_EQ(sent_after(100), "IACK0,5");
    EXPECT_EQ(sent_after(180'000), "I0,5");
    acknowledge(1);
    EXPECT_EQ(sent(), "I1,5");
}

TEST_F(Transport, ShortOfBuffersNothingIsLostForGood)
{
    connect();
    queue("a");
    acknowledge(1);
    sent();
    {
        const Shortage shortage(30);
        queue("b");
        send(Opcode::information, 0, 1, "dropped");
        EXPECT_EQ(read() + sent(), "");
    }
    EXPECT_EQ(sent_after(3000), "I1,0!");
    {
        const Shortage shortage(0);
        l4_end(*circuit, Indication::link_failure);
    }
    const Shortage shortage(1);
    EXPECT_EQ(read(), "<4>");
}

TEST_F(Transport, ADisconnectWaitsForTheDataAndIsRepeatedUntilAnswered)
{
    connect();
    queue("a");
    l4_disc(*circuit);
    EXPECT_EQ(sent(), "I0,0");
    acknowledge(1);
    acknowledge(1, flag_choke);
    EXPECT_EQ(sent_after(tfrack), "DREQ DREQ");
    send(Opcode::disconnect_ack);
    EXPECT_EQ(read(), "<1>");

    connect();
    acknowledge(0, flag_choke);
    send(Opcode::disconnect_request);
    EXPECT_EQ(sent() + read(), "DACK<1>");
    EXPECT_FALSE(circuit->tt.queued || circuit->tk.queued);

    node_config.transport.timeout = 5000;
    connect();
    EXPECT_EQ(sent_after(5000), "DREQ");
}

TEST_F(Transport, ACircuitLeftToStayBusyAfterItsUserHasGoneIsEnded)
{
    l7_handle& handle = connect();
    queue("abcdefghij");
    sent();
    acknowledge(0, flag_choke);
    l7_close(handle);

    // The peer takes one packet whenever the node tries one, and stays busy.
    const std::uint32_t patience = 3 * node_config.transport.bsydelay;
    std::uint32_t kept_for = 0;
    uint8_t taken = 0;
    for (std::uint32_t waited = 0; !kept_for && waited < 3 * patience; waited += 10'000) {
        const std::string packets = sent_after(10'000);
        if (packets.find("DREQ") != std::string::npos)
            kept_for = waited + 10'000;
        else if (packets.starts_with("I"))
            acknowledge(++taken, flag_choke);
    }
    EXPECT_GE(kept_for, patience);
    EXPECT_LT(taken, 10);
    send(Opcode::disconnect_ack);
    settle();
    EXPECT_EQ(l7_used(), 0U);
}

// The peer is never busy and answers every packet that the node tries at once, but takes nothing. One that took a
// packet five minutes after the user went and nothing since is stuck from then.
TEST_F(Transport, ACircuitLeftToAPeerThatTakesNothingAfterItsUserHasGoneIsEnded)
{
    constexpr uint32_t round_ms = 10'000;
    constexpr uint32_t five_minutes_ms = 300'000;
    const uint32_t patience = node_config.transport.busy_patience();
    for (const bool takes_one : {false, true}) {
        l7_handle& handle = connect();
        queue("abcdefghij");
        sent();
        l7_close(handle);
        const uint32_t gone = msclock();
        uint32_t last_taken = gone;
        uint8_t taken = 0;
        uint32_t kept = 0;
        while (!kept && msclock() - gone < 3 * patience) {
            const std::string packets = sent_after(round_ms);
            if (packets.find("DREQ") != std::string::npos) {
                kept = msclock() - last_taken;
            } else if (packets.starts_with("I")) {
                if (takes_one && taken == 0 && msclock() - gone >= five_minutes_ms) {
                    taken = 1;
                    last_taken = msclock();
                }
                acknowledge(taken);
            }
        }
        EXPECT_GE(kept, patience) << takes_one;
        EXPECT_LT(kept, patience + node_config.transport.bsydelay) << takes_one;
        send(Opcode::disconnect_ack);
        settle();
        EXPECT_EQ(l7_used(), 0U);
    }
}

TEST_F(Transport, ACircuitLeftToASlowPeerAfterItsUserHasGoneDeliversAllItsData)
{
    l7_handle& handle = connect();
    queue("abcdefghij");
    EXPECT_EQ(sent(), "I0,0 I1,0 I2,0 I3,0 I4,0 I5,0 I6,0 I7,0 I8,0 I9,0");
    l7_close(handle);

    // The peer is never busy, but takes one packet a minute: longer in all than a busy peer is kept.
    constexpr uint32_t minute_ms = 60'000;
    for (uint8_t taken = 1; taken <= 10; ++taken) {
        EXPECT_EQ(sent_after(minute_ms).find("DREQ"), std::string::npos);
        acknowledge(taken);
    }
    EXPECT_GT(10 * minute_ms, 3 * node_config.transport.bsydelay);
    EXPECT_EQ(sent_after(minute_ms), "DREQ");
    send(Opcode::disconnect_ack);
    settle();
    EXPECT_EQ(l7_used(), 0U);
}

// However many packets the peer takes meanwhile, a relayed circuit whose user has gone is ended once the peer is still
// busy three busy delays after the user went; a slow peer that is not busy gets all that the user sent.
TEST_F(Transport, ARelayWhoseUserHasGoneEndsOnlyIfThePeerStaysBusy)
{
    const uint32_t patience = 3 * node_config.transport.bsydelay;
    constexpr uint32_t minute_ms = 60'000;
    constexpr uint8_t lines = 20;
    for (const bool busy : {true, false}) {
        FakeConnection user;
        user.connect();
        user.send("c n0peer\r");
        accept();
        for (int line = 0; line < lines; ++line)
            user.send(formatted("line %d\r", line));
        acknowledge(0, busy ? flag_choke : 0);
        user.indicate(Indication::disconnected);
        const uint32_t gone = msclock();

        std::set<std::string> delivered;
        uint8_t taken = 0;
        bool ended = false;
        while (!ended && msclock() - gone < patience + lines * minute_ms) {
            pass_time(busy ? 10'000 : minute_ms);
            bool probed = false;
            for (const std::string& bytes : peer.take()) {
                const Packet packet = Packet::of(bytes);
                ended = ended || packet.header.opcode == Opcode::disconnect_request;
                if (packet.header.opcode == Opcode::information) {
                    delivered.insert(packet.data);
                    probed = true;
                }
            }
            // The busy peer takes one packet whenever the node tries one; the slow one takes one a minute.
            if (!ended && (probed || !busy) && taken < lines)
                acknowledge(++taken, busy ? flag_choke : 0);
        }
        const uint32_t kept = msclock() - gone;
        ASSERT_TRUE(ended) << (busy ? "busy" : "slow");
        if (busy) {
            EXPECT_GE(kept, patience);
            EXPECT_LT(kept, patience + node_config.transport.bsydelay);
            EXPECT_LT(delivered.size(), lines);
        } else {
            EXPECT_EQ(delivered.size(), lines);
            EXPECT_GT(kept, patience);
        }
        send(Opcode::disconnect_ack);
        settle();
        EXPECT_EQ(l7_used(), 0U);
        EXPECT_EQ(user_count(), 0U);
    }
}

// What a user leaves when he goes may be more than the circuit takes at once: cut into the shortest packets, the
// sixteen long frames of a full AX.25 receive queue make 96 of them. A slow peer that is not busy still gets every
// byte, in order; one that stays busy is still ended three busy delays after the user went.
TEST_F(Transport, ARelayHandsOnAllThatTheUserLeftEvenBeyondWhatTheCircuitHoldsAtOnce)
{
    const uint32_t patience = 3 * node_config.transport.bsydelay;
    constexpr int frames = 16;
    node_config.transport.paclen = 64;
    for (const bool busy : {false, true}) {
        FakeConnection user;
        const std::string left = relay_a_user_who_leaves(user, frames);
        acknowledge(0, busy ? flag_choke : 0);
        user.indicate(Indication::disconnected);
        const uint32_t gone = msclock();

        std::map<uint8_t, std::string> delivered;
        uint8_t taken = 0;
        bool ended = false;
        while (!ended && msclock() - gone < 2 * patience + frames * 6 * 10'000) {
            pass_time(10'000);
            const bool probed = hear(delivered, ended);
            // The busy peer takes one packet whenever the node tries one; the slow one takes one every ten seconds.
            if (!ended && (busy ? probed : delivered.contains(taken)))
                acknowledge(++taken, busy ? flag_choke : 0);
        }
        const uint32_t kept = msclock() - gone;
        ASSERT_TRUE(ended) << (busy ? "busy" : "slow");
        const std::string received = joined(delivered);
        if (busy) {
            EXPECT_GE(kept, patience);
            EXPECT_LT(kept, patience + node_config.transport.bsydelay);
            EXPECT_LT(received.size(), left.size());
        } else {
            EXPECT_EQ(received.size(), left.size());
            EXPECT_TRUE(received == left);
            EXPECT_GT(kept, patience);
        }
        send(Opcode::disconnect_ack);
        settle();
        EXPECT_EQ(l7_used(), 0U);
        EXPECT_EQ(user_count(), 0U);
    }
}

// Nor does a peer that is never busy but answers every packet without taking it hold such a relay; one that takes a
// packet every eight minutes still gets it all, though a frame of the user's may need several of them to make room.
TEST_F(Transport, ARelayWhoseUserLeftMoreThanTheCircuitHoldsWaitsOnlyForAPeerThatTakesSomething)
{
    const uint32_t patience = 3 * node_config.transport.bsydelay;
    constexpr uint32_t eight_minutes_ms = 480'000;
    constexpr int frames = 16;
    node_config.transport.paclen = 64;
    for (const bool takes_some : {false, true}) {
        FakeConnection user;
        const std::string left = relay_a_user_who_leaves(user, frames);
        user.indicate(Indication::disconnected);
        const uint32_t gone = msclock();

        std::map<uint8_t, std::string> delivered;
        uint8_t taken = 0;
        uint32_t last_taken = gone;
        bool ended = false;
        while (!ended && msclock() - last_taken < 2 * patience) {
            pass_time(10'000);
            const bool probed = hear(delivered, ended);
            const bool takes_one =
                takes_some && msclock() - last_taken >= eight_minutes_ms && delivered.contains(taken);
            if (takes_one) {
                ++taken;
                last_taken = msclock();
            }
            if (!ended && (probed || takes_one))
                acknowledge(taken);
        }
        ASSERT_TRUE(ended) << takes_some;
        const std::string received = joined(delivered);
        if (takes_some) {
            EXPECT_TRUE(received == left);
        } else {
            EXPECT_GE(msclock() - gone, patience);
            EXPECT_LT(msclock() - gone, patience + node_config.transport.bsydelay);
        }
        send(Opcode::disconnect_ack);
        settle();
        EXPECT_EQ(l7_used(), 0U);
        EXPECT_EQ(user_count(), 0U);
    }
}

TEST_F(Transport, OnlyALoopThatTheTerminalOpenedAndHoldsIsTheOperators)
{
    const auto answer_on = [&](l7_handle& handle, std::string_view line) {
        circuit = static_cast<l4_circuit*>(handle.object);
        l4_send(*circuit, information(line));
        settle();
        return read();
    };
    EXPECT_NE(answer_on(open("N0NODE"), "loop\r").find("loop 0"), std::string::npos);

    static pcb* const terminal = proc_current();
    terminal_hooks.term_process = [] { return terminal; };
    l7_handle& channel = open("N0NODE");
    EXPECT_NE(answer_on(channel, "loop\r").find("loop 1"), std::string::npos);

    const l4_circuit& session = l4_circuits()[circuit->remote.index];
    Packet forged_request = request("N0USR");
    forged_request.header.origin = l2_mycall();
    peer.send(forged_request);
    peer.send(Packet{{peer.call, l2_mycall(), 9, session.own, session.vr, 0, Opcode::information}, "loop\r"});
    EXPECT_EQ(read(), "");
    EXPECT_EQ(l4_active(), 4U);

    l7_setowner(channel, nullptr);
    EXPECT_NE(answer_on(channel, "loop\r").find("loop 0"), std::string::npos);
}

TEST_F(Transport, AStrangerCannotHaveHisAnswersLedIntoALoop)
{
    node_addlocal(ax25_aton("N0BOX"), 200, "BOX");
    circuit = static_cast<l4_circuit*>(open("N0NODE").object);
    settle();
    const l4_circuit& session = l4_circuits()[circuit->remote.index];

    Packet forged_request = request("N0BAD", 4, session.own);
    forged_request.header.origin = ax25_aton("N0BOX");
    peer.send(forged_request);
    EXPECT_EQ(session.stats.bytes_accepted, 0U) << "the stranger's greeting was typed into the session";
}

TEST_F(Transport, AUserIsRelayedAndComesBackHoweverTheOnwardConnectionEnds)
{
    const std::string setup = "Interlink setup...\r";
    const std::string back = "\r*** reconnected to N0NODE\r";
    FakeConnection user;
    user.connect();
    user.take_output();
    const auto shows = [&](const std::string& text) {
        settle();
        const std::string output = user.take_output();
        EXPECT_NE(output.find(text), std::string::npos) << output;
    };
    user.send("connect\r");
    shows("*** can't route\r");

    user.send("c n0peer\r");
    accept();
    send(Opcode::information, 0, 0, "hello");
    user.send("hi");
    EXPECT_EQ(Packet::of(peer.take().at(0)).data, "hi");
    send(Opcode::disconnect_request);
    shows(setup + "*** connected to N0PEER\rhello" + back);
    peer.take();

    user.send("c n0peer\r");
    circuit = &l4_circuits()[Packet::of(peer.take().at(0)).header.circuit.index];
    send(Opcode::connect_ack, 0, 0, {}, flag_choke);
    shows(setup + "*** busy from N0PEER\r" + back);

    user.send("c n0peer\r");
    user.send("impatient\r");
    shows(setup + back);
    EXPECT_EQ(sent(), "CREQ DREQ");

    user.send("c n0peer\r");
    accept();
    user.indicate(Indication::disconnected);
    EXPECT_EQ(sent(), "DREQ");
    pass_time(6 * tfrack);
    EXPECT_EQ(l7_used(), 0U);
    peer.take();
    EXPECT_EQ(buf_avail(), buf_total());
}

} // namespace
} // namespace kelo::test
