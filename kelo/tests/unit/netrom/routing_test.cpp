#include "ax25/frame.h"
#include "ax25/link_table.h"
#include "command/module.h"
#include "command/node_config.h"
#include "netrom/network.h"
#include "netrom/record_route.h"
#include "netrom/route_update.h"
#include "tests/support/files.h"
#include "tests/support/monitor_listener.h"
#include "tests/support/neighbour.h"
#include "tests/support/radio.h"

#include <gtest/gtest.h>

namespace kelo::test {
namespace {

using namespace std::string_literals;

const ax25_addr far = ax25_aton("N0FAR");

Packet packet(std::string_view from, std::string_view to, uint8_t ttl = 9)
{
    return {{.origin = ax25_aton(from), .destination = ax25_aton(to), .ttl = ttl, .opcode = Opcode::information},
            "text"};
}

class Routing : public testing::Test {
protected:
    bool started = (start_router(), true);
    Neighbour west{"N0WEST"};
    Neighbour east{"N0EAST"};
    MonitorListener log;

    bool logs(std::string_view text) { return log.take().find(text) != std::string::npos; }
};

TEST(Quality, ConvertsToTimeAndBack)
{
    for (const auto& [quality, time] : {std::pair{10, 60000}, {11, 10391}, {69, 6303}, {255, 26}})
        EXPECT_EQ(qual2time(quality), time);
    for (const auto& [time, quality] : {std::pair{0, 255}, {6303, 68}, {13107, 0}, {60000, 0}})
        EXPECT_EQ(time2qual(time), quality);
}

TEST_F(Routing, TheQuickestUsableRouteWinsAndTheLowerSlotATie)
{
    const nr_link& first = west.join(LinkType::inp3);
    const nr_link& second = east.join(LinkType::inp3);
    inp_update(second, far, 100, 2);
    inp_update(first, far, 100, 4);
    EXPECT_EQ(node_neighbour(far), &west.l2);
    EXPECT_EQ(node_ttl(far), 2 * 5 + 8);

    inp_update(first, far, 5, 29);
    EXPECT_EQ(node_neighbour(far), &east.l2);
    EXPECT_EQ(node_find(far)->time, 110);

    east.hang_up();
    EXPECT_EQ(node_neighbour(far), nullptr);
    EXPECT_EQ(second.type, LinkType::free);
}

TEST_F(Routing, ARouteThatIsNotRepeatedRunsOutAndTheNodeIsForgotten)
{
    node_config.router.obsInit = 2;
    nr_link& link = west.join(LinkType::broadcast);
    link.fixed_quality = 200;
    nr_update(link, far, 200, "#FAR");
    pass_time(1'000'000);
    EXPECT_EQ(node_neighbour(far), &west.l2);
    pass_time(600'000);
    EXPECT_EQ(node_neighbour(far), nullptr);
    pass_time(2'100'000);
    EXPECT_FALSE(node_known(far));
}

TEST_F(Routing, ACrowdedTableClosesTheHorizonWhichOpensAgainEvenFromZero)
{
    const nr_link& link = west.join(LinkType::inp3, 0);
    for (int number = 0; number < 45; ++number)
        inp_update(link, ax25_aton(formatted("N%dX", number)), 0, 1);
    EXPECT_EQ(node_count(), 40U);
    EXPECT_TRUE(logs("Node table full (40 entries)"));
    west.send(packet("N0MORE", "N0NODE"));
    EXPECT_EQ(nr_horizon, 0);

    west.hang_up();
    pass_time(3'610'000);
    EXPECT_EQ(node_count(), 1U);
    EXPECT_GT(nr_horizon, 0);
}

TEST_F(Routing, TheOwnEntryFollowsCallAliasAndSubnetAndNoNeighbourRenamesIt)
{
    nr_update(west.join(LinkType::broadcast), l2_mycall(), 200, "EVIL");
    EXPECT_EQ(node_aliastext(*node_find(l2_mycall())), "NODE");
    EXPECT_EQ(node_quality(l2_mycall()), 250);
    west.hang_up();

    nr_setsubnet(*ip_parse_net("44.1.0.0/16"));
    l2_setlocalall("N1NEW");
    nr_setmynode();
    EXPECT_FALSE(node_known(ax25_aton("N0NODE")));
    EXPECT_TRUE(ax25_cmp(node_byname("node"), l2_mycall()));

    inp_update(east.join(LinkType::inp3), far, 10, 1, OptionList::of("FAR", *ip_parse_net("44.1.2.0/24")));
    ax25_addr gateway;
    EXPECT_EQ(nr_ipnode(*ip_parse_addr("44.1.2.3"), gateway), 24);
    EXPECT_TRUE(ax25_cmp(gateway, far));
    EXPECT_EQ(nr_ipnode(*ip_parse_addr("44.1.3.3"), gateway), 16);
    EXPECT_EQ(nr_ipnode(*ip_parse_addr("44.2.0.1"), gateway), 0);
}

TEST_F(Routing, PacketsAreForwardedWhileTheyLiveAndAnswersFollowTheSlimeTrail)
{
    inp_update(east.join(LinkType::inp3), far, 10, 1);
    west.send(packet("N0SRC", "N0FAR"));
    EXPECT_EQ(east.take(), std::vector{packet("N0SRC", "N0FAR", 8).bytes()});
    east.send(packet("N0FAR", "N0SRC"));
    EXPECT_EQ(west.take().size(), 1U);

    west.send(packet("N0SRC", "N0FAR", 1));
    west.send(packet("N0SRC", "N0FAR").bytes().substr(0, nr_header_size - 1));
    west.send(packet("N0SRC", "N0FAR", 0));
    EXPECT_TRUE(logs("fm N0SRC to N0FAR lifetime exceeded - Frame discarded"));
    EXPECT_TRUE(east.take().empty());

    west.send(packet("L3RTT", "N0FAR"));
    EXPECT_EQ(east.take().size(), 1U);

    west.hang_up();
    east.send(packet("N0FAR", "N0SRC"));
    EXPECT_TRUE(logs("No route fm N0FAR to N0SRC found."));
    EXPECT_EQ(buf_avail(), buf_total());
}

TEST_F(Routing, APacketThatComesBackPoisonsItsRouteAndIsStillReturned)
{
    inp_update(east.join(LinkType::inp3), far, 10, 1);
    east.send(packet("N0SRC", "N0FAR"));
    EXPECT_TRUE(logs("packet fm N0SRC to N0FAR via N0EAST returned"));
    EXPECT_EQ(east.take().size(), 1U);
    EXPECT_EQ(node_neighbour(far), nullptr);
}

TEST_F(Routing, ARecordRouteProbeTurnsAtItsEndAtADeadEndAndInALoop)
{
    inp_update(east.join(LinkType::inp3), far, 10, 1);
    const std::string start = address("N0WEST") + '\x0A';
    const auto probe = [](std::string_view to, const std::string& entries) {
        return Packet{{ax25_aton("N0WEST"), ax25_aton(to), 9, network_service::record_route}, entries};
    };
    west.send(probe("N0FAR", start));
    EXPECT_EQ(Packet::of(east.take().at(0)).data, start + address("N0NODE") + '\x09');

    const std::string looped = start + address("N0NODE") + '\x09';
    for (const Packet& sent : {probe("N0NODE", start), probe("N0NONE", start), probe("N0FAR", looped)}) {
        west.send(sent);
        const Packet answer = Packet::of(west.take().at(0));
        EXPECT_TRUE(ax25_cmp(answer.header.origin, l2_mycall()) && ax25_cmp(answer.header.destination, west.call));
        EXPECT_EQ(answer.data, sent.data + address("N0NODE") + '\x89');
    }
    EXPECT_EQ(recorded_route_text(bytes_of(start + address("N0FAR") + '\x87' + "cut")), "N0WEST ? ? N0FAR*");
}

TEST_F(Routing, ReportsGoToTheFirstReachableReportNodeAndCannotForgeLogLines)
{
    inp_update(east.join(LinkType::inp3), far, 10, 1);
    nr_sendtext(0, "unheard");
    const auto fixed = std::exchange(report_nodes, {ax25_aton("N0NONE"), far});
    nr_sendtext(0x1234, "hello");
    report_nodes = fixed;
    const Packet report = Packet::of(east.take().at(0));
    EXPECT_EQ(report.data, "hello");
    EXPECT_EQ(report.header.tx_sequence, 0x34);

    for (int repeat = 0; repeat < 2; ++repeat)
        east.send(Packet{{far, l2_mycall(), 9, network_service::text}, "one\ntwo"});
    const std::string file = logged();
    EXPECT_NE(file.find("N0FAR: one.two\n"), file.rfind("N0FAR: one.two\n"));
}

TEST_F(Routing, DatagramsTravelInPacketsOfTheirOwn)
{
    inp_update(east.join(LinkType::inp3), far, 10, 1);
    const std::string largest(max_packet_data, 'x');
    for (const auto& [text, node] : {std::pair{largest + 'x', "N0FAR"}, {largest, "N0NONE"}})
        EXPECT_EQ(nr_sendip(OwnedBuffer(information(text, pid_ip)).get(), ax25_aton(node)), -1);
    EXPECT_EQ(nr_sendip(information(largest, pid_ip), far), 0);
    EXPECT_EQ(east.take(), std::vector{address("N0NODE") + address("N0FAR") + "\x0B\x0C\x0C\0\0\0"s + largest});

    static std::string received;
    received.clear();
    const module_desc ip{.hook = [](buffer* frame) {
        received = formatted("%x %d %a %s", frame->pid(), frame->control, frame_path(*frame).source,
                             text_of(frame->received_info()));
        return freesbuf(frame);
    }};
    const PluggedModule plugged(ip);
    east.send(Packet{{far, l2_mycall(), 9, network_service::ip}, "datagram"});
    EXPECT_EQ(received, "CC 0 N0FAR datagram");
}

} // namespace
} // namespace kelo::test
