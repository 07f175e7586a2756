#include "ax25/link_table.h"

#include "ax25/hdlc.h"
#include "ax25/requests.h"
#include "ax25/status.h"
#include "main/startup.h"
#include "runtime/text.h"
#include "tests/support/fake_user.h"
#include "tests/support/radio.h"

#include <gmock/gmock.h>

#include <random>

namespace kelo::test {
namespace {

TEST(LinkTable, LinksBetweenTheSameCallsAreToldApartByPortAndPath)
{
    Radio radio;
    const std::pair<int, std::string_view> ways[] = {
        {0, "USER>NODE"}, {1, "USER>NODE"}, {0, "USER>NODE,A*,B*"}, {0, "USER>NODE,B*,A*"}};
    for (const auto& [port, path] : ways)
        radio.deliver(make_frame("SABM+", path), port);
    for (const auto& [port, path] : ways)
        radio.deliver(make_frame(formatted("I00^:%d%s", port, path), path), port);
    radio.run();
    for (size_t index = 0; const auto& [port, path] : ways)
        EXPECT_EQ(read_all(l2_links()[++index]), formatted("<CONNECTED>%d%s", port, path));
}

// With nearly every slot taken the probe runs are long and wrap round the end of the table.
TEST(LinkTable, RemovingLinksKeepsAllOthersReachable)
{
    Radio radio(100, 4001);
    std::mt19937 random(1);
    std::vector<l2link*> entered;
    for (l2link& link : l2_links().subspan(1)) {
        for (uint8_t& character : link.remote().call)
            character = ('A' + random() % 26) << 1;
        ASSERT_TRUE(l2_linkinsert(link));
        ASSERT_FALSE(l2_linkinsert(link));
        entered.push_back(&link);
    }
    std::ranges::shuffle(entered, random);
    for (; !entered.empty(); entered.pop_back()) {
        l2link& link = *entered.back();
        ASSERT_EQ(l2_findlink(link.remote(), link.local()).get(), &link);
        l2_linkremove(link);
        ASSERT_FALSE(l2_findlink(link.remote(), link.local()));
    }
}

TEST(LinkTable, ALinkThatIsBeingSetUpIsNotConnected)
{
    Radio radio;
    l2link& link = l2_links()[1];
    l2_connect(0, link, argwords("USER", 1));
    EXPECT_FALSE(l2_setlocal(link, "OTHER"));
    EXPECT_TRUE(l2_findlink(ax25_aton("USER"), l2_mycall()));
    EXPECT_FALSE(l2_findlink(ax25_aton("USER"), l2_mycall(), true));
    radio.hear("UA-");
    EXPECT_TRUE(l2_findlink(ax25_aton("USER"), l2_mycall(), true));
}

TEST(LinkTable, ARecordIsFreeOnlyWhenItsOwnerHasReadEverything)
{
    Radio radio(100, 2);
    l2link& link = radio.connect();
    radio.hear("DISC+");
    EXPECT_FALSE(l2_linkalloc());
    read_all(link);
    EXPECT_EQ(l2_linkalloc().get(), &link);
}

TEST(LinkTable, EveryLinkCanConnectAndSendInOneRound)
{
    Radio radio(1200, 501);
    for (l2link& link : l2_links().subspan(1)) {
        const std::string call = formatted("U%d", l2_linknumber(link));
        ASSERT_TRUE(l2_connect(0, link, argwords(call, 1)));
        l2_send(link, information("x"));
    }
    l2_round();
    EXPECT_EQ(radio.sent.size(), 500u);
}

TEST(LinkTable, DataIsSentAgainAfterTheEventsHaveOverflowed)
{
    Radio radio;
    l2link& link = radio.connect();
    while (l2_event(link, LinkEvent::receiver_ready)) {
    }
    EXPECT_EQ(radio.queue(link, "a"), "");
    EXPECT_EQ(radio.queue(link, "b"), "I00^:a I01^:b");
}

TEST(LinkListing, ShowsTheLinksInUse)
{
    Radio radio;
    FakeUser user;
    l2link& link = radio.connect("USER-7>NODE,DIGI*");
    radio.connect("GONE>NODE");
    radio.hear("DISC+", "GONE>NODE");
    radio.queue(link, "abc");
    radio.pass(2000);

    l2_linklist("");
    EXPECT_EQ(user.take_output(), "  1  0:NODE       <-> USER-7 DIGI\r"
                                  "  2  0:NODE       DIS GONE\r");
    l2_linklist("user +");
    EXPECT_EQ(user.take_output(), "  1  0:NODE       <-> USER-7 DIGI\r"
                                  "   RX:  0 TX:  3 N:  0 10 O: 7 SRTT: 0 [0]\r"
                                  "   T1:  10976  22569 T2:   2302  - - - T3: 180000 178000\r"
                                  "   CON:   2s 000 TX Qual:100% RX Qual:  0% RR+ 0%\r"
                                  "   TX:       3 Bytes  RX:       0 Bytes Baud:   12\r");
}

TEST(LinkListing, TheStatusPageShowsPortsRatesAndOptions)
{
    Radio radio;
    FakeUser user;
    l2_status_init();
    radio.pass(2000);
    host_polls = {.channel = 6, .extended = 40};
    l2_statuspage();
    EXPECT_EQ(user.output, "400 buffers free\r"
                           "<Modem0: CON 0 STA 0> @d 0 p 255 t 220 w 100 baud  1200 \r"
                           "          o 7 n 10 t3 180000 #db 0\r"
                           "<Modem1: CON 0 STA 0> @d 0 p 255 t 220 w 100 baud  1200 \r"
                           "          o 7 n 10 t3 180000 #db 0\r"
                           "P-switch 50 G-poll 3 X-poll 20 [Hz]\r"
                           "#beep0 #mpm0 @i0 @u0 a1 h1(0) k0 r1 u0 x1 y0 z0\r");
}

// The rates on the first page after a reset count only the polls of the node since then.
TEST(LinkListing, TheFirstStatusPageAfterAResetCountsNoPollsOfTheNodeBefore)
{
    host_polls = {.channel = 6, .extended = 40};
    node_reset();
    Radio radio;
    FakeUser user;
    l2_status_init();
    radio.pass(2000);
    l2_statuspage();
    EXPECT_THAT(user.output, testing::HasSubstr("G-poll 0 X-poll 0 [Hz]"));
}

} // namespace
} // namespace kelo::test
