#include "session/ax25_endpoint.h"

#include "command/node_config.h"
#include "netrom/relay.h"
#include "session/outgoing.h"
#include "tests/unit/session/air_fixture.h"

namespace kelo {
namespace {

struct Ax25Endpoint : AirFixture {
    static l7_handle* open(std::string_view source, std::string_view words, const ViaList& via = {})
    {
        return l7_open(nullptr, nullptr, ax25_aton(source), l2_mycall(), argwords(words, 12), via);
    }

    // The connection of a user who comes by `path`.
    static l7_handle* user_by(std::string_view path)
    {
        hear(0, path, "SABM+");
        return user_in_slot(user_count() - 1)->handle;
    }

    static std::uint32_t patience() { return 3 * node_config.transport.bsydelay; }

    // Plays the station at the far end of `path`, which answers whatever the node sends with `answer` until the node
    // disconnects, and then with UA. Returns how long the node took, or 0 if it held on for twice its patience.
    static std::uint32_t disconnected_after(std::string_view path, std::string_view answer)
    {
        constexpr std::uint32_t round_ms = 10'000;
        const std::uint32_t start = msclock();
        while (msclock() - start < 2 * patience()) {
            test::run_for(round_ms);
            const std::string sent = answers();
            if (sent.find("DISC") != std::string::npos) {
                hear(0, path, "UA-");
                return msclock() - start;
            }
            if (!sent.empty())
                hear(0, path, answer);
        }
        return 0;
    }

    static std::string text_of(const ViaList& via)
    {
        std::string text;
        for (const ax25_addr& station : via)
            text += formatted("%a ", station);
        return text;
    }
};

TEST_F(Ax25Endpoint, ConnectsWithTheWayTheUserCameMarkedAsPassed)
{
    hear(3, "HEARD>CQ", "UI^");
    const ViaList via{ax25_aton("D")};
    struct Case {
        const char* source;
        const char* words;
        ViaList via;
        const char* sabm;
    };
    for (const Case& c :
         {Case{"U", "X", via, "1 U>X,D*,N0NODE*"}, Case{"U", "2:X v A B", {}, "2 U>X,N0NODE*,A,B"},
          Case{"U", "HEARD", {}, "3 U>HEARD,N0NODE*"}, Case{"U", "X HEARD", {}, "3 U>X,N0NODE*,HEARD"},
          Case{"U", "0:HEARD", {}, "0 U>HEARD,N0NODE*"},
          Case{"U", "X 1 2 3 4 5 6 7 8", via, "1 U>X,D*,N0NODE*,1,2,3,4,5,6"}, Case{"N0NODE", "X", {}, "1 N0NODE>X"}}) {
        EXPECT_TRUE(open(c.source, c.words, c.via));
        EXPECT_EQ(answers(), formatted("%s SABM;", c.sabm));
    }
}

TEST_F(Ax25Endpoint, FlexnetRoutesALinkWithoutAPortAndNeedsNoWayBack)
{
    flexnet_hooks.fdest_time = [](const ax25_addr& call) { return ax25_cmp(call, ax25_aton("U")) ? 4999 : 20000; };
    flexnet_hooks.fl_route = [](l2link& link) {
        link.port = 2;
        link.path.add_digi(ax25_aton("FLEX"));
        return std::uint32_t{400'000};
    };
    l7_handle* routed = open("U", "X", {ax25_aton("D")});
    open("U", "0:Y");

    EXPECT_EQ(answers(), "2 U>X,N0NODE*,FLEX SABM;0 U>Y,N0NODE* SABM;");
    EXPECT_GT(static_cast<l2link*>(routed->object)->n2, default_retries);
}

TEST_F(Ax25Endpoint, GivesNoLinkOnAPortWithoutADriverOrTwice)
{
    EXPECT_FALSE(open("U", "5:X"));
    EXPECT_TRUE(open("U", "0:X"));
    EXPECT_FALSE(open("U", "0:X"));
    EXPECT_EQ(l7_used(), 1U);
}

TEST_F(Ax25Endpoint, ARouterOpensALinkOnItsPartnersPort)
{
    const l2link* link = l2sap_open(l2_mycall(), 3, proc_current(), argwords("3:FLEX D", 10));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->owner, proc_current());
    EXPECT_EQ(answers(), "3 N0NODE>FLEX,D SABM;");
    EXPECT_FALSE(l2sap_open(l2_mycall(), 5, nullptr, argwords("5:FLEX", 10)));
}

TEST_F(Ax25Endpoint, NamesTheWayBackToThePeer)
{
    l7_handle* direct = user_by("A>N0NODE");
    EXPECT_EQ(text_of(l7_digis(direct)) + '|' + l7_peername(direct) + '|' + l7_peerpath(direct), "||A");

    l7_handle* far = user_by("B>N0NODE,D1*,D2*,D3*,D4*");
    EXPECT_EQ(text_of(l7_digis(far)) + '|' + l7_peername(far) + '|' + l7_peerpath(far), "D1 D2 D3 |D1|B v D1");

    flexnet_hooks.fdest_time = [](const ax25_addr& call) { return ax25_cmp(call, ax25_aton("D1")) ? 5000 : 10; };
    EXPECT_EQ(text_of(l7_digis(far)) + '|' + l7_peerpath(far), "D1 D2 |B");
}

TEST_F(Ax25Endpoint, TakesOneFrameMoreThanTheWindowAndStartsAfreshOnReset)
{
    l7_handle* handle = open("N0NODE", "0:X");
    EXPECT_EQ(l7_status(handle).state, l7_state_setup);
    answers();
    hear(0, "X>N0NODE", "UA-");
    while (l7_cansend(handle)) {
        buffer* frame = getbuf();
        frame->address_length = default_data_offset;
        l7_send(handle, frame);
    }
    answers();

    const l7_stat status = l7_status(handle);
    EXPECT_EQ(std::tuple(status.queued, status.unacked, status.rxwaiting, status.state), std::tuple(1U, 7U, 1U, 4U));
    l7_reset_connection(handle);
    EXPECT_EQ(answers(), "0 N0NODE>X SABM;");
    EXPECT_TRUE(l7_cansend(handle));
}

TEST_F(Ax25Endpoint, ALinkLeftToStayBusyAfterItsUserHasGoneIsEndedAndGivesItsBuffersBack)
{
    l7_handle* handle = open("N0NODE", "0:X");
    answers();
    hear(0, "X>N0NODE", "UA-");
    hear(0, "X>N0NODE", "RNR0^");
    for (int frames = 0; frames < 20; ++frames) {
        buffer* frame = getbuf();
        frame->address_length = default_data_offset;
        l7_send(handle, frame);
    }
    l7_close(handle);
    const std::uint32_t given_up = msclock();

    // The station answers every poll as busy, and takes nothing.
    const std::uint32_t patience = 3 * node_config.transport.bsydelay;
    std::uint32_t kept_for = 0;
    for (std::uint32_t waited = 0; waited < 3 * patience && l7_used() != 0; waited += 10000) {
        test::run_for(10000);
        const std::string sent = answers();
        if (!kept_for && sent.find("DISC") != std::string::npos)
            kept_for = msclock() - given_up;
        if (!sent.empty())
            hear(0, "X>N0NODE", kept_for ? "UA-" : "RNR0-");
    }
    EXPECT_GE(kept_for, patience);
    test::run_for(10000); // the transmit ring is swept
    expect_everything_returned();
}

// The goodbye waits, and the station answers every poll as busy. A goodbye longer than the window does not hold up the
// disconnect either.
TEST_F(Ax25Endpoint, AStationThatStaysBusyAfterItsSessionHasQuitIsDisconnected)
{
    for (const bool long_goodbye : {false, true}) {
        if (long_goodbye)
            test::write_file("D.TXT", std::string(4000, 'x') + "\n");
        hear(0, "A>N0NODE", "SABM+");
        hear(0, "A>N0NODE", "RNR1^");
        EXPECT_EQ(hear(0, "A>N0NODE", "I10^:quit\r"), "0 N0NODE>A RR;");

        const std::uint32_t kept = disconnected_after("A>N0NODE", "RNR1-");
        EXPECT_GE(kept, patience()) << long_goodbye;
        EXPECT_LT(kept, patience() + node_config.transport.bsydelay) << long_goodbye;
        test::run_for(10000); // the transmit ring is swept
        expect_everything_returned();
    }
}

// The station is never busy and answers every frame at once, the DISC too, but takes nothing: neither the answers
// nor the DISC hold the link. One that took a frame five minutes after the quit and nothing since is stuck from then.
TEST_F(Ax25Endpoint, AStationThatAnswersEveryPollButTakesNothingAfterItsSessionHasQuitIsDisconnected)
{
    constexpr std::uint32_t round_ms = 10'000;
    constexpr std::uint32_t five_minutes_ms = 300'000;
    for (const bool takes_one : {false, true}) {
        hear(0, "A>N0NODE", "SABM+");
        hear(0, "A>N0NODE", "I00^:quit\r");
        const std::uint32_t quit = msclock();
        std::uint32_t last_taken = quit;
        std::string answer = "RR0-";
        std::uint32_t kept = 0;
        while (!kept && msclock() - quit < 3 * patience()) {
            test::run_for(round_ms);
            if (answers().empty())
                continue;
            if (takes_one && answer == "RR0-" && msclock() - quit >= five_minutes_ms) {
                answer = "RR1-";
                last_taken = msclock();
            }
            hear(0, "A>N0NODE", answer);
            if (l7_used() == 0)
                kept = msclock() - last_taken;
        }
        EXPECT_GE(kept, patience()) << takes_one;
        EXPECT_LT(kept, patience() + node_config.transport.bsydelay) << takes_one;
        test::run_for(round_ms); // the transmit ring is swept
        expect_everything_returned();
    }
}

TEST_F(Ax25Endpoint, ADownlinkThatStaysBusyAfterTheUserHasGoneIsDisconnected)
{
    FakeConnection user;
    enter(user);
    action = [] { connect_cmd("0:X"); };
    user.send("do\r");
    EXPECT_EQ(answers(), "0 N0USR>X,N0NODE* SABM;");
    hear(0, "X>N0USR,N0NODE", "UA-");
    hear(0, "X>N0USR,N0NODE", "RNR0^");
    for (int line = 0; line < 20; ++line)
        user.send("a line for X\r");
    user.indicate(Indication::disconnected);

    const std::uint32_t kept = disconnected_after("X>N0USR,N0NODE", "RNR0-");
    EXPECT_GE(kept, patience());
    EXPECT_LT(kept, patience() + node_config.transport.bsydelay);
    test::run_for(10000);
    expect_everything_returned();
}

TEST(LinkStatistics, FitTheColumnsOfTheListings)
{
    const link_stats stats{.bytes_sent = 3000,
                           .bytes_resent = 1000,
                           .bytes_accepted = 900,
                           .bytes_discarded = 100,
                           .frames_sent = 80,
                           .t1_expiries = 3,
                           .connect_time = test::start_time - 100};
    EXPECT_EQ(link_stats_columns(stats), "  1m 40s  3.0K 900    75/90    3.7    312\r");
    EXPECT_EQ(link_stats_columns({.connect_time = test::start_time}), "  0s 000    0    0     0/0     0.0      0\r");
}

} // namespace
} // namespace kelo
