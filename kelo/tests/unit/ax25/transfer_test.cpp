// Information transfer on a connected link.
#include "ax25/hdlc.h"
#include "ax25/hooks.h"
#include "ax25/port_record.h"
#include "ax25/requests.h"
#include "ax25/timing.h"
#include "ax25/tnc_config.h"
#include "ax25/transmit_ring.h"
#include "os/clock.h"
#include "runtime/chain.h"
#include "runtime/format.h"
#include "runtime/text.h"
#include "tests/support/monitor_listener.h"
#include "tests/support/radio.h"

#include <gtest/gtest.h>

namespace kelo::test {
namespace {

class Transfer : public testing::Test {
protected:
    Radio radio;
    l2link& link = radio.connect();
};

LinkState state_named(std::string_view name)
{
    int number = 1;
    while (l2_state_name(static_cast<LinkState>(number)) != name)
        ++number;
    return static_cast<LinkState>(number);
}

TEST_F(Transfer, TheWindowLimitsWhatIsOutstanding)
{
    EXPECT_EQ(radio.queue(link, "abcdefghij"), "I00^:a I01^:b I02^:c I03^:d I04^:e I05^:f I06^:g");
    EXPECT_EQ(radio.hear("RR2v"), "I07^:h I00^:i");
    EXPECT_EQ(radio.hear("RR1v"), "I01^:j");
    EXPECT_EQ(radio.hear("RR2v"), "");
    EXPECT_FALSE(link.t1.queued);
    EXPECT_EQ(link.stats.bytes_sent, 10u);
    EXPECT_EQ(l2_port(0)->info_sent, 10u * 17);
}

TEST_F(Transfer, AFullSendRingRefusesAndALongFrameIsCut)
{
    buffer* frame = getbuf();
    frame->pid() = pid_text;
    frame->length = 300;
    std::ranges::fill(frame->info(), 'x');
    EXPECT_TRUE(l2_send(link, frame));
    EXPECT_EQ(radio.run(), "I00^:" + std::string(256, 'x'));

    radio.queue(link, std::string(62, 'y'));
    const OwnedBuffer one_too_many(information("z"));
    EXPECT_FALSE(l2_send(link, one_too_many.get()));
}

TEST_F(Transfer, AfterALossOneFrameIsSentAgain)
{
    radio.queue(link, "abcd");
    EXPECT_EQ(radio.hear("REJ1v"), "I01^:b");
    EXPECT_EQ(radio.hear("RR3v"), "I03^:d") << "c had been held by the other side";
    EXPECT_EQ(radio.expire(link.t1), "RR0+");
    EXPECT_EQ(radio.hear("RR3-"), "I03^:d");
    EXPECT_EQ(link.stats.bytes_resent, 3u);
}

TEST_F(Transfer, AShortFrameIsItsOwnPollForFourTries)
{
    tnc_options.ipoll = 1;
    radio.queue(link, "ab");
    EXPECT_EQ(radio.pass(200'000), "I00+:a I00+:a I00+:a I00+:a RR0+ RR0+ RR0+ RR0+ RR0+");
    EXPECT_EQ(read_all(link), "<FAILURE>");
}

TEST_F(Transfer, TheAcknowledgementWaitsForTheEndOfTheBurst)
{
    EXPECT_EQ(radio.hear("I00^:a"), "");
    EXPECT_EQ(radio.pass(2000), "");
    EXPECT_EQ(radio.hear("I01^:b"), "");
    EXPECT_EQ(radio.pass(2247), "");
    EXPECT_EQ(radio.pass(1), "RR2v");

    read_all(link);
    EXPECT_EQ(radio.hear("I02^ I03^ I04^ I05^ I06^ I07^ I00^"), "RR1v") << "the window is full";
}

TEST_F(Transfer, TheAcknowledgementRidesOnNewFramesButDoesNotWaitForThem)
{
    link.window = 1;
    radio.queue(link, "ab");
    radio.hear("I10^:x");
    EXPECT_EQ(radio.expire(link.t2), "I11^:b");

    link.window = 7;
    radio.hear("I11^:y");
    EXPECT_EQ(radio.expire(link.t2), "RR2v");
}

TEST_F(Transfer, EarlyFramesAreHeldUntilTheGapIsFilled)
{
    radio.hear("I00^:a I02^:c I03^:d");
    EXPECT_EQ(radio.expire(link.t2), "REJ1v");
    radio.hear("I01^:b");
    EXPECT_EQ(radio.expire(link.t2), "RR4v");
    EXPECT_EQ(read_all(link), "abcd");
}

TEST_F(Transfer, ARepeatIsNeverDelivered)
{
    radio.hear("I00^:a I00^:a I01^:b I02^:c I03^:d");
    EXPECT_EQ(read_all(link), "abcd");
    radio.hear("I04^:e I05^:f I06^:g I07^:h I00^:i");
    EXPECT_EQ(read_all(link), "efghi");
    EXPECT_EQ(link.stats.bytes_discarded, 1u);
}

TEST_F(Transfer, AnOwnerThatDoesNotReadMakesTheLinkBusy)
{
    std::string answers;
    for (int count = 0; count < 17; ++count)
        answers += radio.hear(formatted("I0%d^:x", count % 8));
    EXPECT_EQ(answers, "RR7vRNR1v");
    EXPECT_EQ(radio.hear("I00+:x"), "RNR0-");
    EXPECT_EQ(read_all(link), std::string(16, 'x'));
    EXPECT_EQ(radio.run(), "RR0v");
}

TEST_F(Transfer, AShortageOfBuffersMakesTheLinkBusyUntilItIsPolled)
{
    {
        const Shortage shortage(71);
        EXPECT_EQ(radio.hear("I00^:a RR0+"), "RNR0v RNR0-");
    }
    EXPECT_EQ(radio.hear("RR0+ I00+:a"), "RR0- RR1-");
    EXPECT_EQ(read_all(link), "a");
}

TEST_F(Transfer, ABusyRemoteIsPolledSlowlyAndGetsItsFramesLater)
{
    radio.queue(link, "ab");
    EXPECT_EQ(radio.hear("RNR1v"), "");
    EXPECT_EQ(radio.queue(link, "c"), "");
    EXPECT_EQ(radio.expire(link.t1), "RR0+");
    EXPECT_EQ(link.t1.expiry - msclock(), 8 * link.t1_ms);
    EXPECT_EQ(radio.hear("RR1v"), "I01^:b I02^:c");
}

// Our answers to its polls do not put off our T1: a busy link whose remote polls more often would never ask again.
TEST_F(Transfer, ARemoteThatPollsOftenStillHearsFromUs)
{
    for (int count = 0; count < 9; ++count)
        radio.hear(formatted("I0%d^:x", count % 8));
    EXPECT_EQ(radio.queue(link, "a"), "I10^:a");
    std::string heard;
    for (int poll = 0; poll < 20; ++poll)
        heard += radio.pass(link.t1_ms / 2) + radio.hear("RR0+");
    EXPECT_NE(heard.find("RNR1+"), std::string::npos) << heard;
}

// For each frame, what follows in each of the twelve states: the next state and the answer.
TEST_F(Transfer, EveryStateReactsToEveryFrame)
{
    const auto states = argwords("<-> REJ WAK DBS RBS BBS WDB WRB WBB RDB RRB RBB", 12);
    const std::pair<std::string_view, std::string_view> reactions[] = {
        {"RR0+", "<->RR0- REJRR0- WAKRR0- <->RR0- <->RR0- DBSRNR0- <->RR0- WAKRR0- WDBRNR0- <->RR0- REJRR0- RDBRNR0-"},
        {"RR0^", "<-> REJ WAK DBS <-> DBS WDB WAK WDB RDB REJ RDB"},
        {"REJ0-", "<-> REJ <-> DBS <-> DBS DBS <-> DBS RDB REJ RDB"},
        {"RNR0+", "RBSRR0- RRBRR0- WRBRR0- BBSRNR0- RBSRR0- BBSRNR0- WBBRNR0- WRBRR0- WBBRNR0- RBBRNR0- RRBRR0- "
                  "RBBRNR0-"},
        {"RNR0v", "RBS RRB WRB BBS RBS BBS WBB WRB WBB RBB RRB RBB"},
        {"RNR0-", "RBS RRB RBS BBS RBS BBS BBS WRB WBB RBB RRB RBB"},
        {"I00^", "<-> <-> WAK DBSRNR1v RBSRR1v BBSRNR1v WDBRNR1v WRBRR1v WBBRNR1v RDBRNR1v RBSRR1v RBBRNR1v"},
        {"I00+", "<->RR1- <->RR1- WAKRR1- DBSRNR1- RBSRR1- BBSRNR1- WDBRNR1- WRBRR1- WBBRNR1- RDBRNR1- RBSRR1- "
                 "RBBRNR1-"},
        {"I03^", "REJ REJ WAK DBSRNR0v RRBREJ0v BBSRNR0v WDB WRB WBB RDBRNR0v RRB RBB"},
        {"I03+", "<->REJ0- <->REJ0- WAKREJ0- DBSRNR0- RBSREJ0- BBSRNR0- WDBRNR0- WRBREJ0- WBBRNR0- RDBRNR0- RBSREJ0- "
                 "RBBRNR0-"},
        {"SABM+", "<->UA- <->UA- <->UA- DBSUA- <->UA- DBSUA- DBSUA- <->UA- DBSUA- DBSUA- <->UA- <->UA-"},
        {"T1", "WAKRR0+ WAKRR0+ WAKRR0+ WDBRNR0+ WRBRR0+ WBBRNR0+ WDBRNR0+ WRBRR0+ WBBRNR0+ WDBRNR0+ WRBRR0+ WDBRNR0+"},
        {"T3", "WAKRR0+ WAKRR0+ WAK WDBRNR0+ WRBRR0+ WBBRNR0+ WDB WRB WBB WDBRNR0+ WRBRR0+ WDBRNR0+"},
    };
    for (const auto& [event, row] : reactions) {
        const auto expected = argwords(row, states.size());
        for (size_t column = 0; column < states.size(); ++column) {
            l2_clearlink(link);
            qclear(link.rx_queue);
            link.state = state_named(states[column]);
            if (event.front() == 'T')
                timer_start(event == "T1" ? link.t1 : link.t3, 0);
            const std::string answer = event.front() == 'T' ? radio.run() : radio.hear(event);
            EXPECT_EQ(std::string(l2_state_name(link.state)) + answer, expected[column])
                << event << " in " << states[column];
        }
    }
}

TEST_F(Transfer, TimesFollowTheRatesOfThePort)
{
    const std::array<int, 5> cases[] = {
        // Tx rate, Rx rate, their frame times, T1
        {1200, 9600, 2248, 281, 2248 + 281 + 2 * (220 + 22 + 200)},
        {600, 601, 1509, 4487, 1509 + 4487 + 884},
        {0, 0, 2248, 2248, 2 * 2248 + 884},
    };
    for (const auto& [tx, rx, tx_ms, rx_ms, t1] : cases) {
        radio.ports[0].baud = tx;
        radio.ports[0].rxbaud = rx;
        link_frame_times(link);
        EXPECT_EQ(link.tx_frame_ms, tx_ms);
        EXPECT_EQ(link.t2_ms, rx_ms);
        EXPECT_EQ(l2_t1calc(link), t1);
    }
    radio.ports[0].persist = 0;
    EXPECT_GT(l2_t1calc(link), 0u);
}

TEST_F(Transfer, T1FollowsTheMeasuredRoundTrip)
{
    radio.queue(link, "a");
    radio.pass(997);
    radio.hear("RR1v");
    EXPECT_EQ(link.srtt, 4000);
    EXPECT_EQ(l2_t1calc(link), (4000 / 3 + 500) / 2 + 2 * 2248 + 220u);

    radio.queue(link, "b");
    radio.pass(297);
    radio.hear("I20^");
    EXPECT_EQ(link.srtt, 4000 - 200);
    EXPECT_EQ(link.rtt_variance, 500 + 200 - 125);

    link.burst_time = msclock() - 29'997;
    l2_rttsample(link);
    EXPECT_EQ(link.srtt, 3800);
}

TEST_F(Transfer, AFrameThatTheDriverHoldsIsNeitherSentAgainNorFreedUnderIt)
{
    radio.holds_frames = true;
    radio.queue(link, "a");
    EXPECT_EQ(radio.hear("REJ0v"), "");
    EXPECT_EQ(radio.hear("RR1+ RR1+"), "RR0- RR0-");
    EXPECT_EQ(radio.held, std::vector<const uint8_t*>{link.control_frame.data()});
    EXPECT_EQ(radio.hear("DMv"), "RR0-") << "the last answer moves out of the record";
    EXPECT_NE(radio.held.at(0), link.control_frame.data());
}

TEST_F(Transfer, ACongestedPortLosesTheNinthFrame)
{
    radio.holds_frames = true;
    MonitorListener log;
    EXPECT_EQ(radio.hear("RR0+ RR0+ RR0+ RR0+ RR0+ RR0+ RR0+ RR0+ RR0+", "OTHER>NODE"),
              "DM- DM- DM- DM- DM- DM- DM- DM-");
    EXPECT_NE(log.take().find("Digipeat Frame to 0:OTHER discarded. Port 0 congested"), std::string::npos);
    EXPECT_FALSE(radio.pool_is_whole());
    radio.held.clear();
    EXPECT_TRUE(radio.pool_is_whole());
}

// Each as "<interface> <protocol>:<information>".
std::vector<std::string> datagrams;

class Datagrams : public Transfer {
protected:
    Datagrams()
    {
        datagrams.clear();
        l2_hooks.pid_dispatch = [](buffer* chain) {
            if (chain->pid() != pid_ip)
                return false;
            std::string text = formatted("%d %x:%s", chain->control, chain->pid(), text_of(chain->received_info()));
            for (const buffer* segment = chain->next_segment; segment; segment = segment->next_segment)
                text += text_of(segment->info());
            datagrams.push_back(text);
            return freesbuf(chain);
        };
    }

    static buffer* datagram(std::string_view content)
    {
        chain_writer writer;
        chain_wopen(writer);
        chain_write(writer, bytes_of(content));
        writer.head->pid() = pid_ip;
        return writer.head;
    }
};

TEST_F(Datagrams, GoToLayerThreeOrElseToTheOwner)
{
    radio.hear("I00^:ip UI^:ui", user_to_node, pid_ip);
    radio.hear("UI^:broadcast", "OTHER>QST", pid_ip);
    radio.hear("I01^:unknown UI^:dropped", user_to_node, 0x42);
    EXPECT_EQ(datagrams, (std::vector<std::string>{"2 CC:ip", "4 CC:ui", "4 CC:broadcast"}));
    EXPECT_EQ(read_all(link), "unknown");
    EXPECT_TRUE(radio.pool_is_whole());
}

TEST_F(Datagrams, MayBeAnsweredOnTheirOwnLinkAtOnce)
{
    l2_hooks.pid_dispatch = [](buffer* chain) { return l2_send(*chain->l2, information("pong")) && freesbuf(chain); };
    EXPECT_EQ(radio.hear("I00^:ping", user_to_node, pid_flexnet), "I10^:pong");
}

TEST_F(Datagrams, AreSentInSegmentsAndPutTogetherAgain)
{
    std::string content;
    for (int count = 0; content.size() < 600; ++count)
        content += formatted("%03d.", count);
    ASSERT_TRUE(l2_sendip(link, datagram(content)));
    l2_round();
    const std::vector<SentFrame> segments = std::exchange(radio.sent, {});
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].text(), "I00^:\x82\xCC" + content.substr(0, 254));
    EXPECT_EQ(segments[1].text(), "I01^:\x01" + content.substr(254, 255));
    EXPECT_EQ(segments[2].text(), std::string("I02^:\0", 6) + content.substr(509));

    for (const SentFrame& segment : segments)
        radio.hear(segment.text(), user_to_node, segment.bytes[15]);
    EXPECT_EQ(datagrams, std::vector<std::string>{"2 CC:" + content});
}

TEST_F(Datagrams, AreRefusedWholeByANearlyFullRing)
{
    radio.queue(link, std::string(55, 'x'));
    const OwnedBuffer chain(datagram(std::string(600, 'y')));
    EXPECT_FALSE(l2_sendip(link, chain.get()));
    EXPECT_EQ(link.send_ring.count(), 55u);
}

TEST_F(Datagrams, AreDroppedWhenASegmentIsMissing)
{
    using namespace std::string_literals;
    MonitorListener log;
    radio.hear("I00^:\x82\xCCone I01^:\0three I02^:\0stray I03^:\x81\xCCone SABM+ I00^:\0two"s, user_to_node,
               pid_segment);
    const std::string lines = log.take();
    EXPECT_NE(lines.find("USER: Invalid segment number (00) expected: 01"), std::string::npos);
    EXPECT_NE(lines.find("USER: Segment 00 without starting Frame"), std::string::npos);
    EXPECT_TRUE(datagrams.empty());
    EXPECT_EQ(read_all(link), "<RESET>");
    EXPECT_EQ(buf_avail(), buf_total());
}

} // namespace
} // namespace kelo::test
