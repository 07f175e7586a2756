#include "ax25/link_table.h"
#include "flexnet/destinations.h"
#include "tests/support/files.h"
#include "tests/support/flexnet_partner.h"
#include "tests/support/monitor_listener.h"

#include <gtest/gtest.h>

namespace kelo::test {
namespace {

struct FlexnetTable : testing::Test {
    FlexnetNode node{16};

    static std::string run(void (*command)(std::string_view), std::string_view arguments, bool is_sysop = true)
    {
        FakeUser user("N0USR", is_sysop);
        command(arguments);
        return user.output;
    }
};

TEST_F(FlexnetTable, CommandsSayWhatTheyDid)
{
    struct Step {
        void (*command)(std::string_view);
        const char *arguments, *answer;
    };
    for (const Step& step : {
             Step{flexnet_cmd, "add )1:peer hill", "Link to 1:PEER added\r"},
             {flexnet_cmd, "add 1:peer", "Link to 1:PEER already defined\r"},
             {flexnet_cmd, "add 24:far", "Invalid port: 24\r"},
             {flexnet_cmd, "list", " 1:PEER           F   -   -/-     -  - - -     -    -     -/-     -.-      -\r"},
             {flexnet_cmd, "reset 0:peer", "FlexNet Link to 0:PEER not defined.\r"},
             {flexnet_cmd, "delete 24:peer", "Invalid port: 24\r"},
             {flexnet_cmd, "reset 24:peer", "Invalid port: 24\r"},
             {local_cmd, "add 0 peer d", "Local PEER already defined\r"},
             {local_cmd, "add 0 box ndp", "add <PORT> <CALL> {<VIACALL>} [-] (n|d|nd)[p] [<ALIAS>]\r"},
             {local_cmd, "add 0 box hill - ndp mailbox", ""},
             {local_cmd, "list", " 0:BOX        FlexNet Proxy Node mailbo\r"},
             {local_cmd, "delete 1:box", "1:BOX not found\r"},
         })
        EXPECT_EQ(run(step.command, step.arguments), step.answer) << step.arguments;

    EXPECT_EQ(run(fl_linklist, "", false), "");
    EXPECT_EQ(run(flexnet_cmd, "delete 1:peer"), "Link to 1:PEER deleted\r");
    for (std::size_t port = 1; port < fl_max_links; ++port)
        run(flexnet_cmd, formatted("add %d:peer", port));
    EXPECT_EQ(run(flexnet_cmd, "add 0:peer"), "Link table full\r");
}

TEST_F(FlexnetTable, ALocalIsADestinationFromTheFirstRoundUntilItIsDeleted)
{
    run(local_cmd, "add 1 box-8 d");
    run_for(21000);
    EXPECT_EQ(fdest_time(ax25_aton("BOX-8")), flexnet_direct);
    run(local_cmd, "delete 1:box-8");
    EXPECT_EQ(fdest_time(ax25_aton("BOX-8")), flexnet_unknown);
}

TEST_F(FlexnetTable, ALinkThatTheNodeOpensIsGreetedOnce)
{
    run(flexnet_cmd, "add 0:peer");
    const fl_link& entry = *fl_find(ax25_aton("PEER"));
    ASSERT_TRUE(run_until([&] { return entry.connection != nullptr; }));
    l2link& link = *entry.connection;
    EXPECT_EQ(node.run(), "SABM+");
    node.hear("UA-", "PEER>NODE");
    EXPECT_EQ(fl_linkup(link), &entry);
    node.run();

    std::string greeting;
    for (; !link.send_ring.empty(); l2_drop_oldest(link))
        greeting += text_of(link.send_ring.at(0)->info());
    EXPECT_EQ(greeting, "00%!\r");
}

TEST_F(FlexnetTable, OnlyTheAnswerToAProbeMeasuresTheLink)
{
    run(flexnet_cmd, "add 0:peer");
    const fl_link& entry = *fl_find(ax25_aton("PEER"));
    ASSERT_TRUE(run_until([&] { return entry.connection != nullptr; }));
    l2link& link = *entry.connection;
    run_for(10000); // the partner takes its time to answer the connect
    node.hear("UA-", "PEER>NODE");
    fl_linkup(link);
    FlexnetPartner peer(link);
    peer.heard();
    const auto time = [] { return fdest_time(ax25_aton("PEER")); };

    peer.say("00%!\r");
    peer.say("110\r");
    EXPECT_EQ(entry.state.own_rtt_ms, unmeasured_rtt_ms);
    EXPECT_EQ(time(), flexnet_unknown);

    const std::string probe = "2" + std::string(240, ' ');
    ASSERT_TRUE(run_until([&] { return !link.send_ring.empty(); }));
    EXPECT_EQ(peer.heard(), probe);
    run_for(1000);
    peer.say("130\r");
    EXPECT_EQ(time(), (1000 + 3000 + 100) / 200);
    const std::uint32_t measured = entry.state.own_rtt_ms;
    for (int extra = 0; extra < 20; ++extra) {
        run_for(500);
        peer.say("1870\r");
    }
    EXPECT_EQ(entry.state.own_rtt_ms, measured);
    EXPECT_EQ(time(), 20);

    ASSERT_TRUE(run_until([&] { return !link.send_ring.empty(); }, 200000));
    EXPECT_EQ(peer.heard(), probe);
    run_for(70000);
    MonitorListener log;
    peer.say("10\r");
    peer.say("10\r");
    EXPECT_EQ(log.take(), "FlexLink:Link time > 60000 ms\r");
    EXPECT_EQ(time(), 20);
    EXPECT_EQ(fl_linktime(entry), 20);
}

TEST_F(FlexnetTable, AProbeThatFoundNoBufferAwaitsNoAnswer)
{
    run(flexnet_cmd, "add 0:peer");
    const fl_link& entry = *fl_find(ax25_aton("PEER"));
    ASSERT_TRUE(run_until([&] { return entry.connection != nullptr; }));
    l2link& link = *entry.connection;
    node.hear("UA-", "PEER>NODE");
    fl_linkup(link);
    FlexnetPartner peer(link);
    peer.heard();
    peer.say("00%!\r");

    std::vector<OwnedBuffer> held;
    while (buf_avail() > usual_reserve)
        held.emplace_back(sgetbuf(0));
    const std::uint32_t visited = entry.state.maintenance_time;
    ASSERT_TRUE(run_until([&] { return entry.state.maintenance_time != visited; }, 200000));
    EXPECT_TRUE(link.send_ring.empty());
    held.clear();
    peer.say("130\r");
    EXPECT_EQ(entry.state.own_rtt_ms, unmeasured_rtt_ms);
    EXPECT_EQ(fdest_time(ax25_aton("PEER")), flexnet_unknown);

    ASSERT_TRUE(run_until([&] { return !link.send_ring.empty(); }, 200000));
    EXPECT_EQ(peer.heard(), "2" + std::string(240, ' '));
    run_for(1000);
    peer.say("130\r");
    EXPECT_EQ(fdest_time(ax25_aton("PEER")), (1000 + 3000 + 100) / 200);
}

TEST_F(FlexnetTable, TheNodeAnswersToARangeOfSsids)
{
    l2_setlocalall("NODE-2");
    fdest_ssidfix();
    EXPECT_TRUE(fdest_ismycall(ax25_aton("NODE-2")));
    run(flexnet_cmd, "param ssid 5");
    for (int ssid = 0; ssid < 16; ++ssid)
        EXPECT_EQ(fdest_ismycall(ax25_aton(formatted("NODE-%d", ssid))), ssid >= 2 && ssid <= 5) << ssid;
}

TEST_F(FlexnetTable, TheFileKeepsItsLayoutAndBadOnesAreNotTaken)
{
    run(flexnet_cmd, "add +1:a b");
    const std::string good = read_file("FLEXNET.CFG");
    ASSERT_EQ(good.size(), 968U);
    EXPECT_EQ(good.substr(0, 56), std::string("\xC8\3\0\0\0\0\0\0\x82@@@@@`+\x84@@@@@`\0\0\0\0\0\0\0"
                                              "0\0\1\0\0      \0\0\0\0\0\0\0\xD0\7\0\0\xD0\7\0\0",
                                              56));
    const auto loads = [](std::string content, std::size_t offset, char byte) {
        content[offset] = byte;
        write_file("FLEXNET.CFG", content);
        fl_load();
        return fl_ispartner(ax25_aton("A"), content[32]);
    };
    EXPECT_FALSE(loads(good, 0, char(1000 % 256)));
    EXPECT_FALSE(loads(good, 32, 24));
    EXPECT_FALSE(loads(good.substr(0, 50), 4, 0));
    EXPECT_TRUE(loads(good, 0, char(1016 % 256)));
    fl_save();
    EXPECT_EQ(read_file("FLEXNET.CFG"), good);
}

} // namespace
} // namespace kelo::test
