// Setting links up and taking them down, and frames that have no link.
#include "ax25/call_list.h"
#include "ax25/hdlc.h"
#include "ax25/hooks.h"
#include "ax25/indication.h"
#include "ax25/port_record.h"
#include "ax25/receive.h"
#include "ax25/requests.h"
#include "ax25/tnc_config.h"
#include "command/node_config.h"
#include "os/clock.h"
#include "runtime/format.h"
#include "runtime/text.h"
#include "tests/support/monitor_listener.h"
#include "tests/support/radio.h"

#include <gtest/gtest.h>

#include <ranges>

namespace kelo::test {
namespace {

class Connection : public testing::Test {
protected:
    Radio radio;

    l2link& call(std::string_view words = "USER", int port = 0)
    {
        l2link& link = *l2_linkalloc();
        EXPECT_TRUE(l2_connect(port, link, argwords(words, 10)));
        return link;
    }

    // A link on which USER asks for FAR through the node.
    l2link& offered()
    {
        const LockedLink link = l2_linkalloc();
        buffer* sabm = received_buffer(make_frame("SABM+", "USER>FAR,NODE"));
        l2_classify(*sabm);
        l2_rx_sabm_new(*link, sabm);
        return *link;
    }
};

TEST_F(Connection, IncomingIsAnsweredAlongTheReversedPath)
{
    radio.deliver(make_frame("SABM+", "USER-3>NODE,ONE*,TWO*"), 1);
    l2_round();
    ASSERT_EQ(radio.sent.size(), 1u);
    EXPECT_EQ(radio.sent[0].path(), "NODE>USER-3,TWO,ONE");
    EXPECT_EQ(radio.sent[0].port, 1);
    EXPECT_EQ(radio.take_sent(), "UA-");
    EXPECT_EQ(l2_port(1)->links, 1);

    const IndicationRecord record = indication_read(*OwnedBuffer(l2_recv(l2_links()[1])));
    EXPECT_EQ(indication_text(record, 4, true), "(4) CONNECTED to 1:USER-3 via TWO ONE");
    EXPECT_EQ(ax25_ntoa(record.first_hop).view(), "TWO");
    EXPECT_EQ(ax25_ntoa(record.path.source).view(), "NODE");
}

TEST_F(Connection, EveryEndIsReportedAndLeavesNothingBehind)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"DISC+", "UA-", "<DISCONNECTED>"},
        {"DMv", "", "<DISCONNECTED>"},
        {"FRMRv:abc", "", "<FRMR received>"},
    };
    for (const auto& [frame, answer, indication] : cases) {
        l2link& link = radio.connect();
        radio.queue(link, "abc");
        radio.hear("I02^:early");
        EXPECT_EQ(radio.hear(frame), answer);
        EXPECT_EQ(read_all(link), indication);
        EXPECT_TRUE(link.idle());
        EXPECT_FALSE(link.t1.queued || link.t2.queued || link.t3.queued);
        EXPECT_EQ(l2_port(0)->links, 0);
        EXPECT_TRUE(radio.pool_is_whole());
    }
}

TEST_F(Connection, OutgoingSendsWhatWasQueuedOnceItIsAnswered)
{
    l2link& link = call();
    EXPECT_EQ(radio.queue(link, "a"), "SABM+");
    EXPECT_EQ(radio.hear("I00^:x RR0+"), "");
    EXPECT_EQ(radio.hear("UA-"), "I00^:a");
    EXPECT_EQ(read_all(link), "<CONNECTED>");
}

TEST_F(Connection, OutgoingEndsAsBusyOrAfterTenTries)
{
    l2link& refused = call();
    EXPECT_EQ(radio.run(), "SABM+");
    EXPECT_EQ(radio.hear("DM-"), "");
    EXPECT_EQ(read_all(refused), "<BUSY>");

    l2link& unanswered = call();
    EXPECT_EQ(radio.pass(100'000), "SABM+ SABM+ SABM+ SABM+ SABM+ SABM+ SABM+ SABM+ SABM+ SABM+");
    EXPECT_EQ(read_all(unanswered), "<FAILURE>");
}

TEST_F(Connection, CrossingRequestsMakeOneLink)
{
    l2link& link = call();
    EXPECT_EQ(radio.run(), "SABM+");
    EXPECT_EQ(radio.hear("SABM+ UA-"), "UA-");
    EXPECT_EQ(read_all(link), "<CONNECTED>");
    EXPECT_EQ(link.state, LinkState::connected);
}

// Two links of the node, from port 0 to port 1. The caller repeats its SABM before the UA comes, so the repeat reaches
// the called end after it has already sent information, and only that end is reset: the caller goes on acknowledging
// what it received before, and takes the frame again for a repeat when the called end sends it once more.
TEST_F(Connection, ARequestRepeatedAcrossTheAnswerLeavesTheLinkWhole)
{
    tnc_options.ipoll = 128;
    std::vector<SentFrame> air;
    bool loses_acknowledgement = false;
    for (const bool called_repeats_first : {false, true}) {
        air.clear();
        radio.on_send = [&air](const SentFrame& frame) { air.push_back(frame); };
        const auto carry = [&](size_t frame) {
            radio.deliver(air.at(frame).bytes, 1 - air.at(frame).port);
            radio.run();
        };
        const std::string_view call = called_repeats_first ? "USER-1" : "USER";
        l2link& caller = *l2_linkalloc();
        l2_setlocal(caller, call);
        ASSERT_TRUE(l2_connect(0, caller, argwords("NODE", 1)));
        radio.run();
        radio.expire(caller.t1);
        carry(0);
        l2link& called = *l2_findlink(ax25_aton(call), ax25_aton("NODE"));
        l2_send(called, information("=>"));
        radio.run();
        for (const size_t frame : {2, 3, 1, 4})
            carry(frame);
        const auto texts = air | std::views::transform(&SentFrame::text);
        ASSERT_EQ(std::vector(texts.begin(), texts.end()),
                  (std::vector<std::string>{"SABM+", "SABM+", "UA-", "I00^:=>", "UA-"}));

        // When the caller's acknowledgement is lost, the called end repeats its frame.
        loses_acknowledgement = called_repeats_first;
        radio.on_send = [&](const SentFrame& frame) {
            if (frame.port != 0 || !std::exchange(loses_acknowledgement, false))
                radio.deliver(frame.bytes, 1 - frame.port);
        };
        radio.pass(10'000);
        l2_send(caller, information("c"));
        radio.pass(10'000);
        EXPECT_EQ(read_all(caller), "<CONNECTED>=>") << call;
        EXPECT_EQ(caller.stats.bytes_discarded, called_repeats_first ? 2u : 0u) << call;
        EXPECT_EQ(read_all(called), "<CONNECTED><RESET>c") << call;
        l2_send(called, information("=>"));
        radio.pass(10'000);
        EXPECT_EQ(read_all(caller), "=>") << call;
        EXPECT_TRUE(caller.send_ring.empty() && called.send_ring.empty()) << call;
    }
}

TEST_F(Connection, APresetT1StretchesTheRetries)
{
    l2link& link = *l2_linkalloc();
    link.path.dest = ax25_aton("FAR");
    ASSERT_TRUE(l2_linkinsert(link));
    link.state = LinkState::setup;
    link.t1_ms = 100'000;
    l2_event(link, LinkEvent::connect_preset_t1);
    EXPECT_EQ(radio.run(), "SABM+");
    EXPECT_EQ(link.n2, 300'000 / 5380);
}

TEST_F(Connection, ThePortComesFromThePrefixTheHeardListOrTheDefault)
{
    radio.deliver(make_frame("UI^", "DIGI>CQ"), 1);
    radio.run();
    EXPECT_EQ(call("A v DIGI", 0).port, 1);
    EXPECT_EQ(call("0:B DIGI", 0).port, 0);
    EXPECT_EQ(call("C", -1).port, l2_unproto().default_port);

    const auto refused = [](int port, std::string_view words) {
        l2link& link = *l2_linkalloc();
        return !l2_connect(port, link, argwords(words, 10)) && link.idle();
    };
    EXPECT_TRUE(refused(5, "D")) << "a port without a driver";
    EXPECT_TRUE(refused(0, "0:B DIGI")) << "a second equal link";
    EXPECT_TRUE(refused(0, "NODE")) << "to itself";
}

TEST_F(Connection, DisconnectWaitsForTheLastAcknowledgementUnlessAskedTwice)
{
    l2link& patient = radio.connect();
    radio.queue(patient, "ab");
    EXPECT_EQ(l2_disconnect(patient), 1);
    EXPECT_EQ(radio.queue(patient, "c"), "");
    EXPECT_EQ(radio.hear("RR1v"), "");
    EXPECT_EQ(radio.hear("RR2v"), "DISC+");
    EXPECT_EQ(radio.expire(patient.t1), "DISC+");
    EXPECT_EQ(radio.hear("UA-"), "");
    EXPECT_EQ(read_all(patient), "<DISCONNECTED>");

    l2link& hasty = radio.connect();
    radio.queue(hasty, "ab");
    l2_disconnect(hasty);
    EXPECT_EQ(l2_disconnect(hasty), 2);
    EXPECT_EQ(radio.run(), "DISC+");
    EXPECT_EQ(radio.hear("RR0+"), "DM-");
    EXPECT_EQ(read_all(hasty), "<DISCONNECTED>");
    EXPECT_TRUE(radio.pool_is_whole());
}

// However many frames a station has taken, one that is still busy three busy delays after the disconnect was asked
// for is disconnected without the rest. One that takes its frames slowly without being busy gets them all.
TEST_F(Connection, ADisconnectWaitsForASlowStationButNotForOneThatStaysBusy)
{
    const uint32_t patience = 3 * node_config.transport.bsydelay;
    constexpr uint32_t minute_ms = 60'000;
    for (const bool busy : {true, false}) {
        l2link& link = radio.connect();
        radio.queue(link, "abcdefghij");
        l2_disconnect(link);
        const uint32_t asked = msclock();
        uint32_t last_taken = asked;
        unsigned taken = 0;
        std::string heard;
        while (heard.find("DISC+") == std::string::npos && msclock() - asked < 2 * patience) {
            heard = radio.pass(1000);
            const bool polled = heard.find('+') != std::string::npos;
            if (busy && polled) {
                taken += taken < max_window ? 1 : 0; // one frame a poll, as long as there are frames sent
                heard += radio.hear(formatted("RNR%d-", taken));
            } else if (!busy && msclock() - last_taken >= minute_ms) {
                last_taken = msclock();
                heard += radio.hear(formatted("RR%dv", ++taken % sequence_modulus));
            } else if (!busy && polled) {
                heard += radio.hear(formatted("RR%d-", taken % sequence_modulus));
            }
        }
        const uint32_t kept = msclock() - asked;
        ASSERT_NE(heard.find("DISC+"), std::string::npos) << (busy ? "busy" : "slow");
        if (busy) {
            EXPECT_GE(kept, patience);
            EXPECT_LT(kept, patience + minute_ms);
        } else {
            EXPECT_EQ(taken, 10U);
            EXPECT_GT(kept, patience);
        }
        EXPECT_EQ(radio.hear("UA-"), "");
        EXPECT_EQ(read_all(link), "<DISCONNECTED>");
    }
    EXPECT_TRUE(radio.pool_is_whole());
}

// Once the DISC is out, a station that answers it with anything but UA or DM, busy or not, is given N2 tries, however
// recently it took a frame.
TEST_F(Connection, AStationThatAnswersTheDisconnectWithoutAcceptingItIsGivenUpAfterTheRetries)
{
    const uint32_t patience = 3 * node_config.transport.bsydelay;
    for (const bool busy : {true, false}) {
        l2link& link = radio.connect();
        radio.queue(link, "abcdefghij");
        l2_disconnect(link);
        const uint32_t asked = msclock();
        unsigned taken = 0;
        std::string heard;
        while (heard.find("DISC+") == std::string::npos && msclock() - asked < 2 * patience) {
            heard = radio.pass(1000);
            if (heard.find('+') != std::string::npos) {
                taken += taken < max_window ? 1 : 0;
                heard += radio.hear(formatted("RNR%d-", taken));
            }
        }
        ASSERT_NE(heard.find("DISC+"), std::string::npos) << busy;
        const uint32_t disc_sent = msclock();
        std::string ending;
        while (ending.empty() && msclock() - disc_sent < 2 * patience) {
            if (radio.pass(1000).find("DISC+") != std::string::npos)
                radio.hear(busy ? formatted("RNR%d-", taken) : formatted("RR%d-", taken));
            ending = read_all(link);
        }
        EXPECT_EQ(ending, "<FAILURE>") << busy;
        EXPECT_LT(msclock() - disc_sent, node_config.transport.bsydelay) << busy;
    }
    EXPECT_TRUE(radio.pool_is_whole());
}

TEST_F(Connection, AnIdleLinkIsCheckedAndGivenUpWhenSilent)
{
    l2link& link = radio.connect();
    EXPECT_EQ(radio.pass(179'980), "");
    EXPECT_EQ(radio.pass(20), "RR0+");
    EXPECT_EQ(radio.hear("RR0-"), "");
    EXPECT_EQ(radio.pass(179'980), "");
    EXPECT_EQ(radio.pass(100'000), "RR0+ RR0+ RR0+ RR0+ RR0+ RR0+ RR0+ RR0+ RR0+ RR0+");
    EXPECT_EQ(read_all(link), "<FAILURE>");
}

TEST_F(Connection, AnOfferedLinkIsAnsweredOnlyByItsOwner)
{
    l2link& accepted = offered();
    EXPECT_EQ(read_all(accepted), "<CONNECTED><CONNECTED>");
    EXPECT_EQ(radio.hear("SABM+", "USER>FAR,NODE"), "");
    l2_event(accepted, LinkEvent::accept);
    l2_round();
    EXPECT_EQ(radio.sent.at(0).path(), "FAR>USER,NODE*");
    EXPECT_EQ(radio.hear("DISC+", "USER>FAR,NODE"), "UA- UA-");

    l2_event(offered(), LinkEvent::refuse);
    EXPECT_EQ(radio.run(), "DM-");

    l2link& withdrawn = offered();
    EXPECT_EQ(radio.hear("DISC+", "USER>FAR,NODE"), "");
    l2_event(withdrawn, LinkEvent::accept);
    EXPECT_EQ(radio.run(), "");
    EXPECT_EQ(withdrawn.state, LinkState::disconnected);
}

TEST_F(Connection, AResetKeepsTheFramesFromTheNextMultipleOfEight)
{
    l2link& link = radio.connect();
    radio.queue(link, "012345");
    radio.hear("I60^:x");
    EXPECT_EQ(radio.queue(link, "678"), "I16^:6 I17^:7 I10^:8");
    radio.hear("I62^:early");
    EXPECT_EQ(radio.hear("SABM+ RR0v"), "UA- I00^:8");
    radio.hear("I10^:y I11^:z");
    EXPECT_EQ(read_all(link), "x<RESET>yz");
}

// A reset that drops the last frames the disconnect waited for leaves nothing to wait for, not a link kept for ever.
TEST_F(Connection, AResetThatDropsWhatADisconnectWaitedForDisconnects)
{
    l2link& link = radio.connect();
    radio.queue(link, "ab");
    radio.hear("RNR1v");
    l2_disconnect(link);
    EXPECT_EQ(radio.hear("SABM+"), "UA- DISC+");
    EXPECT_EQ(radio.hear("UA-"), "");
    EXPECT_EQ(read_all(link), "<RESET><DISCONNECTED>");
    EXPECT_TRUE(radio.pool_is_whole());
}

TEST_F(Connection, AFloodOfRequestsCostsNeitherBuffersNorRecords)
{
    l2link& link = radio.connect();
    for (int count = 0; count < 500; ++count) {
        radio.hear("SABM+");
        ASSERT_EQ(radio.hear("SABM+", "NODE>NODE"), "");
    }
    EXPECT_EQ(read_all(link), "<RESET>");
    EXPECT_EQ(std::ranges::count_if(l2_links(), &l2link::idle), 10);
}

TEST_F(Connection, AnEndWithThePoolEmptyIsReportedLater)
{
    l2link& link = call();
    radio.run();
    {
        const Shortage shortage(0);
        radio.pass(100'000);
        EXPECT_EQ(link.state, LinkState::disconnected);
        EXPECT_FALSE(link.idle());
    }
    radio.run();
    EXPECT_EQ(read_all(link), "<FAILURE>");
    EXPECT_TRUE(link.idle());
}

TEST_F(Connection, FramesWithoutALink)
{
    connect_list = calllist_make(argwords("- BARRED", 2));
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"SABME+", "USER>NODE", "DM-"}, {"RR0+", "USER>NODE", "DM-"},     {"I00+", "USER>NODE", "DM-"},
        {"DISC+", "USER>NODE", "DM-"},  {"DISC^", "USER>NODE", "UAv"},    {"I00^", "USER>NODE", ""},
        {"RR0-", "USER>NODE", ""},      {"SABM-", "USER>NODE", ""},       {"RR0+", "USER>OTHER", ""},
        {"RR0+", "USER>NODE,DIGI", ""}, {"RR0+", "USER>FAR,NODE", "DM-"}, {"RR0+", "USER>FAR,NODE*", ""},
        {"SABM+", "BARRED-5>NODE", ""},
    };
    for (const auto& [frame, path, answer] : cases)
        EXPECT_EQ(radio.hear(frame, path), answer) << frame << ' ' << path;
    EXPECT_TRUE(radio.pool_is_whole());
}

TEST_F(Connection, MalformedFramesAreLoggedAndLeaveTheLinkAlone)
{
    l2link& link = radio.connect();
    const auto cut = [](Bytes frame) {
        frame.pop_back();
        return frame;
    };
    Bytes eleven_addresses = make_frame("RR0+", "USER>NODE,A*,B*,C*,D*,E*,F*,G*,H*");
    eleven_addresses.insert(eleven_addresses.begin() + 14, ax25_addr_size, ax25_fill);

    MonitorListener log;
    for (const Bytes& frame :
         {cut(make_frame("RR0+")), cut(make_frame("I00+")), cut(make_frame("UI+")),
          make_frame("I00+", user_to_node, pid_segment), make_frame("I00+:\x81", user_to_node, pid_segment),
          make_frame("I00+:" + std::string(257, 'x')), make_frame("SREJ0v"), eleven_addresses}) {
        radio.deliver(frame);
        EXPECT_EQ(radio.run(), "");
        const std::string line = formatted("0:USER received undefined frame (%d Bytes)", frame.size());
        EXPECT_NE(log.take().find(line), std::string::npos) << line;
    }
    EXPECT_EQ(radio.hear("I00+:" + std::string(256, 'x')), "RR1-");
    EXPECT_EQ(read_all(link).size(), 256u);
}

TEST_F(Connection, ABreachOfTheProtocolEndsTheLinkWithAFrameReject)
{
    // Two frames are sent and a third is queued behind a window of two.
    l2_port(0)->window = 2;
    const std::pair<const char*, const char*> cases[] = {
        {"RR3v", "FRMRv:\x08\x22\x61 DISC+"},
        {"SREJ0^", "FRMRv:\x01\x32\x0D DISC+"},
        {"I11v", "FRMRv:\x01\x22\x22 DISC+"},
    };
    for (const auto& [frame, answer] : cases) {
        l2link& link = radio.connect();
        radio.hear("I00^:x");
        radio.queue(link, "abc");
        EXPECT_EQ(radio.hear(frame), answer);
        radio.hear("UA-");
        EXPECT_EQ(read_all(link), "x<FRMR sent><DISCONNECTED>");
    }
    EXPECT_TRUE(radio.pool_is_whole());
}

TEST_F(Connection, TheUnprotoLinkSendsUiFrames)
{
    ASSERT_TRUE(l2_connect(0, l2_unproto(), argwords("BEACON v ONE TWO", 10)));
    l2_send(l2_unproto(), information("hello"));
    l2_round();
    EXPECT_EQ(radio.sent.at(0).path(), "NODE>BEACON,ONE,TWO");
    tnc_options.ui_poll = 1;
    EXPECT_EQ(radio.queue(l2_unproto(), "ab"), "UI^:hello UI+:a UI+:b");
    EXPECT_TRUE(radio.pool_is_whole());
}

} // namespace
} // namespace kelo::test
