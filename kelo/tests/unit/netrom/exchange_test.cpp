#include "ax25/link_table.h"
#include "command/node_config.h"
#include "netrom/broadcast_list.h"
#include "netrom/link_list.h"
#include "netrom/node_list.h"
#include "netrom/round_trip.h"
#include "netrom/route_update.h"
#include "port/driver.h"
#include "port/port.h"
#include "tests/support/fake_user.h"
#include "tests/support/files.h"
#include "tests/support/monitor_listener.h"
#include "tests/support/neighbour.h"

#include <gtest/gtest.h>

namespace kelo::test {
namespace {

using namespace std::string_literals;
using Frames = std::vector<std::string>;

constexpr uint32_t inp_pass = 5000;

const ax25_addr far = ax25_aton("N0FAR");

class Exchange : public testing::Test {
protected:
    bool started = (start_router(), true);
    Neighbour west{"N0WEST"};
    Neighbour east{"N0EAST"};
    MonitorListener log;

    bool logs(std::string_view text) { return log.take().find(text) != std::string::npos; }

    Packet probe_from_west(std::string_view tail)
    {
        Packet probe{l3rtt_header(), "L3RTT: 1 20 20 7 WEST " + std::string(tail) + '\r'};
        probe.header.origin = west.call;
        return probe;
    }

    static std::string output_of(void (*command)(std::string_view), std::string_view arguments)
    {
        FakeUser user("N0USR", true);
        command(arguments);
        return user.output;
    }
};

TEST_F(Exchange, AProbeComesBackUnchangedAndSetsTheLinksType)
{
    for (const auto& [tail, type] : {std::pair{"", LinkType::broadcast},
                                     {"LEVEL3_V2.1", LinkType::connected},
                                     {"$N LEVEL3_V2.1", LinkType::inp3}}) {
        Packet probe = probe_from_west(tail);
        west.send(probe);
        probe.header.ttl = 1;
        EXPECT_EQ(west.take(), Frames{probe.bytes()});
        EXPECT_EQ(nrlink_find(&west.l2)->type, type);
    }
    for (const auto& [tail, maximum] : {std::pair{"$M500 $N", 500}, {"$M0 $N", 60000}}) {
        west.send(probe_from_west(tail));
        EXPECT_EQ(nrlink_find(&west.l2)->peer_maximum, maximum);
    }
    EXPECT_EQ(node_aliastext(*node_find(west.call)), "WEST");

    Neighbour stranger("N0ODD", 1);
    stranger.send(probe_from_west("$N"));
    EXPECT_EQ(stranger.take().size(), 1U);
    EXPECT_EQ(nrlink_find(&stranger.l2), nullptr);
}

TEST_F(Exchange, AnAnswerTimesTheLinkOnceAndALostOneGivesItThePortsQuality)
{
    for (int probes = 0; probes < 2; ++probes)
        west.send(probe_from_west("$N"));
    west.take();
    const nr_link& link = *nrlink_find(&west.l2);
    pass_time(inp_pass);
    const std::string probe = west.take().at(0);
    EXPECT_TRUE(probe.ends_with(" NODE   LEVEL3_V2.1 KELO139 $M60000 $N\r"));
    pass_time(200);
    west.send(probe);
    EXPECT_EQ(link.smoothed_rtt, 200U);
    EXPECT_EQ(link.time, 20U);
    EXPECT_EQ(node_find(west.call)->time, 20);

    pass_time(900);
    west.send(probe);
    EXPECT_TRUE(logs("Unknown L3RTT in N0WEST Link"));
    EXPECT_EQ(link.time, 20U);

    pass_time(620'000);
    EXPECT_TRUE(logs("Link to N0WEST: Last RTT lost"));
    EXPECT_EQ(link.time, qual2time(64));
}

TEST_F(Exchange, RoutingInformationIsReadUpToItsFirstBadEntry)
{
    west.join(LinkType::inp3);
    const std::string bad_entries[] = {
        inp_entry("N0FAR", 1, 10).substr(0, 10),
        inp_entry("N0FAR", 1, 10, "\x20"),
        inp_entry("N0FAR", 1, 10, "\x01") + inp_entry("N0FAR", 1, 10),
        inp_entry("N0FAR", 1, 10, alias_option(std::string(61, 'x'))) + inp_entry("N0FAR", 1, 10),
        inp_entry("!", 1, 10) + inp_entry("N0FAR", 1, 10),
    };
    for (uint16_t time = 100; const std::string& bad : bad_entries) {
        west.send("\xFF" + inp_entry("N0GOOD", 1, ++time, alias_option("GOODNIGHT")) + bad);
        EXPECT_EQ(node_find(ax25_aton("N0GOOD"))->time, time + 10);
        EXPECT_FALSE(node_known(far));
    }
    EXPECT_EQ(node_aliastext(*node_find(ax25_aton("N0GOOD"))), "GOODNI");
    EXPECT_TRUE(logs("alias too long (9) bytes"));
}

TEST_F(Exchange, Inp3AnnouncesNewNodesClearGainsAndEveryLossButNoWayBack)
{
    west.join(LinkType::inp3, 20);
    east.join(LinkType::inp3, 10);
    pass_time(inp_pass);
    EXPECT_EQ(west.take(), Frames{"\xFF" + inp_entry("N0NODE", 1, 10, alias_option("NODE"))});
    east.take();

    const auto news_after = [&](uint16_t time, std::string_view options = {}) {
        east.send("\xFF" + inp_entry("N0FAR", 2, time, options));
        pass_time(inp_pass);
        EXPECT_EQ(east.take(), Frames{});
        const Frames frames = west.take();
        return frames.empty() ? "" : frames.front().substr(1);
    };
    EXPECT_EQ(news_after(1000, alias_option("FAR")), inp_entry("N0FAR", 3, 1020, alias_option("FAR")));
    EXPECT_EQ(news_after(900), "");
    EXPECT_EQ(news_after(500), inp_entry("N0FAR", 3, 520));
    EXPECT_EQ(news_after(550), inp_entry("N0FAR", 3, 570));
    EXPECT_EQ(news_after(60000), inp_entry("N0FAR", 30, 60000));
    EXPECT_EQ(news_after(40, alias_option("#FAR")), inp_entry("N0FAR", 29, 60, alias_option("#FAR")));
}

TEST_F(Exchange, ManyNodesReachAnInp3NeighbourInFramesThatFit)
{
    west.join(LinkType::inp3);
    const nr_link& source = east.join(LinkType::inp3);
    for (int number = 10; number < 38; ++number)
        inp_update(source, ax25_aton(formatted("N%dX", number)), 50, 1, OptionList::of("ALIAS"));
    std::string all;
    for (int passes = 0; passes < 4; ++passes) {
        pass_time(inp_pass + 200);
        for (const std::string& frame : west.take()) {
            EXPECT_LE(frame.size(), 245U);
            all += frame;
        }
    }
    for (int number = 10; number < 38; ++number)
        EXPECT_NE(all.find(inp_entry(formatted("N%dX", number), 2, 65, alias_option("ALIAS"))), std::string::npos);
}

TEST_F(Exchange, ABroadcastGivesRoutesExceptThoseThatLeadThroughUs)
{
    west.join(LinkType::broadcast);
    west.broadcast("\xFFWEST  " + nodes_entry("N0FAR", "FAR", "N0MID", 200) + nodes_entry("N0WEAK", "W", "N0MID", 68) +
                   nodes_entry("N0CUT", "CUT", "N0MID", 200).substr(0, 20));
    EXPECT_EQ(output_of(cmd_nodes, "*"), "   FAR:N0FAR      6/194   NODE:N0NODE     6/250   WEST:N0WEST     6/249\r\r");

    west.broadcast("\xFFWEST  " + nodes_entry("N0FAR", "FAR", "N0NODE", 200));
    const std::string lines = log.take();
    EXPECT_NE(lines.find("Quality of N0FAR (200) fm N0WEST via me (194) too high"), std::string::npos);
    EXPECT_NE(lines.find("Loop to N0FAR via N0WEST detected"), std::string::npos);
    EXPECT_EQ(node_neighbour(far), nullptr);

    Neighbour stranger("N0ODD", 1);
    stranger.broadcast("\xFFODD   ");
    EXPECT_FALSE(node_known(stranger.call));
}

TEST_F(Exchange, BroadcastsCarryWhatIsDueOrHasFallen)
{
    static Frames sent;
    static constexpr drv_ops radio{.send =
                                       [](drv_instance*, int, ByteView frame) {
                                           sent.emplace_back(text_of(frame.subspan(16)));
                                           return true;
                                       },
                                   .getparam = [](drv_instance*, int, PortParam) { return 0; },
                                   .setparam = [](drv_instance*, int, PortParam, int32_t) {}};
    static drv_instance instance;
    instance.ports.resize(1);
    port_bind(0, radio, &instance, 0, "radio");
    output_of(cmd_router_bc, "add 0:NODES");
    output_of(cmd_router_bc, "add 0:N0EAST");
    east.join(LinkType::inp3);
    nr_link& link = west.join(LinkType::broadcast, 0);
    const auto next_cycle = [] {
        pass_time(61'000);
        return std::exchange(sent, {});
    };
    const std::string head = "\xFFNODE  ";

    EXPECT_EQ(next_cycle(), Frames{head});
    nr_update(link, far, 200, "FAR");
    nr_update(link, ax25_aton("N0HID"), 200, "#HID");
    EXPECT_EQ(next_cycle(), Frames{head + nodes_entry("N0FAR", "FAR", "N0WEST", 193)});
    nr_update(link, far, 199);
    EXPECT_EQ(next_cycle(), Frames{});
    nr_update(link, far, 198);
    EXPECT_EQ(next_cycle(), Frames{head + nodes_entry("N0FAR", "FAR", "N0WEST", 191)});
    output_of(cmd_router_bc, "send");
    EXPECT_EQ(next_cycle(), Frames{head});
}

TEST_F(Exchange, ConnectedNeighboursGetAndGiveTheirEntriesInPackets)
{
    west.join(LinkType::connected, 0);
    east.join(LinkType::connected, 0);
    Packet broadcast{l3rtt_header(), "BROAD" + nodes_entry("N0FAR", "FAR", "N0MID", 200)};
    broadcast.header.origin = west.call;
    west.send(broadcast);
    pass_time(2 * inp_pass);
    EXPECT_EQ(east.take(),
              Frames{Packet(l3rtt_header(), "BROAD" + nodes_entry("N0FAR", "FAR", "N0WEST", 194)).bytes()});
    EXPECT_EQ(west.take(), Frames{});

    west.send("\xFF" + std::string(24, ' ') + nodes_entry("N0ODD", "ODD", "N0MID", 200));
    EXPECT_TRUE(logs("Illegal link type (2)"));
    EXPECT_FALSE(node_known(ax25_aton("N0ODD")));
}

TEST_F(Exchange, TheBroadcastListIsKeptSortedInItsFile)
{
    EXPECT_EQ(output_of(cmd_router_bc, "add 24:NODES"), "Invalid port: 24\r");
    for (const char* line :
         {"add 2:N0B D1 D2 D3 D4 D5 D6 D7 D8 D9 - 200", "add 1:N0X", "add 1:NODES", "add 1:NODES", "delete 1:N0X"})
        output_of(cmd_router_bc, line);
    const std::string file = read_file("BROADCAS.CFG");
    EXPECT_EQ(file.substr(0, 73), "\x01" + address("NODES") + std::string(57, '\0') + "\x02" + address("N0B"));

    write_file("BROADCAS.CFG", "\x18" + file.substr(1, 64) + file + "cut");
    bcdest_load();
    EXPECT_EQ(output_of(cmd_router_bc, ""),
              "sending Broadcasts to\r\r 1 NODES\r 2 N0B D1 D2 D3 D4 D5 D6 D7 D8 - 200 fix\r");

    Neighbour listed("N0B", 2);
    EXPECT_EQ(nrlink_get(listed.l2)->time, qual2time(200));
}

TEST_F(Exchange, TheListingsShowNodesRoutesAndLinks)
{
    inp_update(west.join(LinkType::inp3, 25), far, 100, 2, OptionList::of("<b>", *ip_parse_net("44.1.2.0/24")));
    const nr_link& link = east.join(LinkType::broadcast);
    nr_update(link, far, 200);
    nr_update(link, ax25_aton("N0HID"), 200, "#&");

    const std::pair<const char*, const char*> views[] = {
        {"", "   <b>:N0FAR        NODE:N0NODE\r"},
        {"n0h", "\rNode 'n0h' unknown.\r"},
        {"n0h +", "    #&:N0HID      15.32\r"},
        {"< n0west", "   <b>:N0FAR       1.25\r"},
        {"/", "   <a href=\"http://44.1.2.0\">&lt;b&gt;:N0FAR</a>         #&amp;:N0HID        NODE:N0NODE\r"},
        {"n0far", "routing <b>:N0FAR v N0WEST\r\r> N0FAR     N0WEST    251/6   1.25s  3 hops\r"
                  "  N0FAR     N0EAST    199/6  15.32s  7 hops\r\rIP: 44.1.2.0/24\r\r"},
        {"#& x", "routing #&:N0HID v N0EAST\r\r  LOCAL      Inp 3     rx:  -.-  (unreach) tx:  -.- \r"
                 "  N0WEST     Inp 3     rx:  -.-  (unreach) tx:  -.- \r> N0EAST     Q BC      Obs  6 RxQual 200\r\r"},
    };
    for (const auto& [arguments, expected] : views)
        EXPECT_EQ(output_of(cmd_nodes, arguments), expected) << arguments;
    EXPECT_TRUE(Packet::of(west.take().at(0)).header.is_for(network_service::record_route));
    east.take();

    EXPECT_EQ(output_of(cmd_links, ""),
              "Link to       dst  Q/T    rtt    tx connect   tx   rx   txq/rxq  rr+%  bit/s\r\r"
              " 0:N0WEST       1 I   3   -/-     0  - - -     -    -     -/-     -.-      -\r"
              " 0:N0EAST       1 Q 255   -/-     0  - - -     -    -     -/-     -.-      -\r\r");
}

} // namespace
} // namespace kelo::test
