#include "command/module.h"
#include "convers/channel.h"
#include "convers/destination.h"
#include "convers/permlink.h"
#include "os/clock.h"
#include "session/handle_pool.h"
#include "session/hooks.h"
#include "session/user_table.h"
#include "tests/unit/convers/convers_fixture.h"

namespace kelo {
namespace {

using ConversServerTest = ConversFixture;

TEST_F(ConversServerTest, StopsWithoutATraceAndStartsAgain)
{
    Chatter& ann = enter("ANN", 5);
    Chatter& west = link("west");
    west.ask("^USER bob west 7 -1 6\r^DEST far 1 r");
    ann.read();
    EXPECT_STREQ(ann.owner->user->activity, "cvs 5");
    stop();
    EXPECT_EQ(ann.read(), "Convers session terminated.\r=>");
    EXPECT_STREQ(ann.owner->user->activity, "con");
    EXPECT_EQ(west.disconnects, 1U);
    EXPECT_TRUE(cvs_conns.empty() && cvs_channels.empty() && cvs_dests.empty() && permlinks().empty());
    EXPECT_EQ(buf_avail(), buf_total());
    EXPECT_FALSE(plug_command("convers", ""));

    start();
    EXPECT_TRUE(has(ann.ask("convers 5"), "You created a new channel 5."));
}

TEST_F(ConversServerTest, OnlyASessionWithAPlainCallEnters)
{
    EXPECT_TRUE(plug_command("convers", "5"));
    Chatter& odd = connect("ODD");
    odd.owner->user->calltext = "A\rB";
    EXPECT_EQ(odd.ask("convers"), "\r=>");
    EXPECT_TRUE(cvs_conns.empty());
}

TEST_F(ConversServerTest, ALostUserLeavesButAnIdleOneStays)
{
    Chatter& ann = enter("ANN", 5);
    Chatter& bob = enter("BOB", 5);
    ann.read();
    ++bob.disconnects;
    bob.indicate(Indication::link_failure);
    test::run_for(1100);
    EXPECT_EQ(ann.read(), stamped("~bob@n0node left channel 5 (link failure).\r"));
    test::advance_clock(2 * 86'400'000);
    test::run_for(20'000);
    EXPECT_EQ(ann.ask("/uptime"), "*** conversd@n0node is up for 2 days, 0 hours, 0 minutes, 21 seconds.\r");
}

TEST_F(ConversServerTest, AUserWhoTakesNothingIsDroppedBeforeTheOthersSuffer)
{
    Chatter& ann = enter("ANN", 5);
    Chatter& slow = enter("SLOW", 5);
    Chatter& bob = enter("BOB", 5);
    slow.stalled = true;
    ann.read();
    const std::string text(200, 'x');
    std::string heard;
    for (unsigned count = 0; count < buf_total(); ++count) {
        heard += bob.ask(text);
        ASSERT_TRUE(has(ann.read(), text));
    }
    EXPECT_EQ(heard, stamped("~slow@n0node left channel 5 (overflow).\r"));
    slow.stalled = false;
    EXPECT_TRUE(has(slow.ask(""), "Convers session terminated.\r"));
}

TEST_F(ConversServerTest, ADamagedHostTableIsCutToSize)
{
    stop();
    test::write_file("CVSHOST.CFG", "abcdefghi\x03" + std::string(64, '\x82') + "short");
    start();
    ASSERT_EQ(permlinks().size(), 1U);
    EXPECT_EQ(permlinks()[0]->name, "abcdefg");
    EXPECT_EQ(permlinks()[0]->path.via.size(), 8U);
}

// The server's calls to "west" end up in `lines`.
struct ConversCall : testing::Test {
    static inline std::list<Chatter> lines;
    static inline std::vector<UnixTime> calls;
    static inline l7_methods layer;

    test::ConversServer server;

    ConversCall()
    {
        lines.clear();
        calls.clear();
        layer = test::FakeConnection::methods;
        layer.connect = [](const ConnectRequest& request) -> void* {
            EXPECT_TRUE(lines.empty() || (lines.back().disconnects == 1 && lines.back().incoming.count == 0));
            calls.push_back(os_time());
            test::FakeConnection& line = lines.emplace_back("WEST");
            line.owner = request.owner;
            return &line;
        };
        netrom_hooks.methods = &layer;
        netrom_hooks.route_quality = [](const ax25_addr&) { return std::optional(255); };
        permlink_add("west", {.call = ax25_aton("WEST")});
    }

    // The sessions on them end while they are still there.
    ~ConversCall() override { lines.clear(); }
};

TEST_F(ConversCall, ASilentNeighbourIsCalledAtGrowingIntervals)
{
    test::run_for(15'100);
    ASSERT_EQ(calls.size(), 1U);
    for (const unsigned interval : {150, 300, 600, 1200, 2400, 4800, 9600, 10800, 10800}) {
        const std::size_t before = calls.size();
        test::advance_clock((interval - 20) * ms_per_second);
        ASSERT_TRUE(test::run_until([&] { return calls.size() > before; }));
        EXPECT_NEAR(calls.back() - calls[before - 1], interval + 16, 16);
    }
}

TEST_F(ConversCall, OutputWaitsForTheLinkAndAResetBreaksIt)
{
    Chatter& ann = server.enter("ANN", 5);
    ASSERT_TRUE(test::run_until([] { return !calls.empty(); }));
    Chatter& line = lines.back();
    line.indicate(Indication::connected);
    ASSERT_EQ(line.frames.size(), 2U);
    EXPECT_EQ(line.read(), "convers\r^HOST n0node VL-3.12x Admpu\r");
    EXPECT_TRUE(line.ask("KELO\r=>\r^HOST west r\r^USER bob west 7 -1 5").starts_with("^USER ann "));

    line.stalled = true;
    std::string expected;
    for (int number = 0; number < 100; ++number) {
        ann.ask(std::to_string(number));
        expected += "^CMSG ann 5 " + std::to_string(number) + '\r';
    }
    EXPECT_TRUE(line.frames.empty());
    line.stalled = false;
    line.type("\r");
    EXPECT_EQ(line.frames.front().size(), 236U);
    EXPECT_EQ(line.read(), expected);

    line.indicate(Indication::reset_by_remote);
    EXPECT_TRUE(ann.read().ends_with("bob@west left channel 5 (n0node<>west broken).\r"));
    EXPECT_EQ(l7_used(), 1U);
}

} // namespace
} // namespace kelo
