// A reset of a node at work: every table that users and peers fill is full when the reset comes, and as a fresh
// node has it after the next boot, which serves as the first did.
#include "main/startup.h"

#include "ax25/heard_list.h"
#include "ax25/link_table.h"
#include "ax25/port_record.h"
#include "convers/channel.h"
#include "convers/connection.h"
#include "convers/destination.h"
#include "convers/permlink.h"
#include "convers/state.h"
#include "flexnet/destinations.h"
#include "flexnet/link_table.h"
#include "flexnet/maintenance.h"
#include "ip/arp_table.h"
#include "ip/tcp/states.h"
#include "ip/tcp/syn_answers.h"
#include "ip/tcp/tcb.h"
#include "netrom/neighbour.h"
#include "netrom/node_table.h"
#include "netrom/packet.h"
#include "runtime/buffer.h"
#include "runtime/process.h"
#include "services/http_server.h"
#include "session/handle_pool.h"
#include "session/user_table.h"
#include "tests/support/convers_server.h"
#include "tests/support/fake_connection.h"
#include "tests/support/files.h"
#include "tests/support/ip_network.h"
#include "tests/support/neighbour.h"
#include "tests/support/processes.h"
#include "tests/support/scripted_client.h"

#include <filesystem>
#include <gmock/gmock.h>

namespace kelo {
namespace {

template <class Range, class Predicate>
std::string count(const Range& range, Predicate predicate)
{
    return std::to_string(std::ranges::count_if(range, predicate));
}

// A table, and how much it holds. A listing by command is shown only while the node has booted: a command settles,
// which starts the test's own clock and Ghostbuster, and a boot after that would hand their stacks out again.
struct Table {
    const char* name;
    std::string (*show)();
    bool by_command = false;
};

const Table tables[] = {
    {"heard list", [] { return std::to_string(mh_copy().size()); }},
    {"AX.25 links", [] { return count(l2_links(), [](const l2link& link) { return link.transferring(); }); }},
    {"NetROM neighbours", [] { return count(nr_links, [](const nr_link& link) { return link.l2 != nullptr; }); }},
    {"NetROM nodes", [] { return std::to_string(node_table.nodes.size()); }},
    {"FlexNet partners", [] { return count(fl_links(), &fl_link::in_use); }},
    {"FlexNet destinations", [] { return std::to_string(fdest_table().size()); }},
    {"users", [] { return std::to_string(user_count()); }},
    {"connection handles", [] { return std::to_string(l7_used()); }},
    {"convers connections", [] { return std::to_string(cvs_conns.size()); }},
    {"convers channels", [] { return std::to_string(cvs_channels.size()); }},
    {"convers hosts", [] { return std::to_string(cvs_dests.size()); }},
    {"convers links", [] { return count(cvs_links, [](const auto& link) { return link.has_value(); }); }},
    {"convers call", [] { return std::string(cvs_mycall.is_set() ? ax25_ntoa(cvs_mycall).view() : ""); }},
    {"IP routes", [] { return test::ip_command("iproute"); }, true},
    {"ARP", [] { return std::to_string(arp_entries().size()); }},
    {"TCP connections", [] { return count(tcb_table(), [](const TcpSocket& slot) { return slot != nullptr; }); }},
    {"SYN answers", [] { return std::to_string(tcp_syn_answers_kept()); }},
    {"beacons", [] { return test::ip_command("beacon list"); }, true},
    {"IP translations", [] { return test::ip_command("iptrans list"); }, true},
    {"multicast routes", [] { return test::ip_command("mcroute list"); }, true},
    {"compressed peers", [] { return test::ip_command("comph list"); }, true},
    {"free buffers", [] { return std::to_string(buf_avail()); }},
    {"processes",
     [] {
         std::vector<std::string> names;
         for (const pcb* process : proc_list())
             names.push_back(process->name);
         std::ranges::sort(names);
         return testing::PrintToString(names);
     }},
};

std::vector<std::string> show_all(bool booted = true)
{
    std::vector<std::string> shown;
    for (const Table& table : tables)
        shown.push_back(booted || !table.by_command ? table.show() : "");
    return shown;
}

// What users and peers bring to a node: daemons started, and then routes, a handshake begun, neighbours on NetROM and
// FlexNet, users in the mailbox and in convers, a convers host behind a link.
struct Crowd {
    Crowd()
    {
        test::ip_command("start routed; start tcpd; start httpd; start telnetd; start conversd N0NODE-5; "
                         "start beacond; start callchkd; start postatd");
    }

    void fill()
    {
        test::ip_command("myip 44.0.0.2; arp add 44.0.0.1 slip sdev0; iproute add 44.1.0.0/16 slip 44.0.0.1");
        const tcp_header syn{.source_port = 1000, .destination_port = 23, .flags = tcp_syn, .window = 2048};
        tcp_process(test::make_datagram(Protocol::tcp, ip_addr{{44, 1, 0, 9}}, test::node_ip, tcp_bytes(syn, {})));
        test::ip_command("beacon add 600 0 ID text hello; mheard add 1:FIXED; router flexnet add 0:N0FLX");
        test::ip_command(
            "iptrans add 44.2.0.1 44.3.0.1; mcroute add 224.0.1.1 local -> slip sdev0; comph add n0a ax25");

        l2_portacon(0, 1);
        west.join(LinkType::broadcast);
        west.broadcast("\xFFWEST  " + test::nodes_entry("N0FAR", "FAR", "N0MID", 200));
        fl_setdesttime({{'D', 'B', '0', 'F', 'A', 'R'}}, *fl_linkup(flex.l2), 5);

        EXPECT_TRUE(boxer.connect());
        EXPECT_THAT(boxer.command("version"), testing::HasSubstr("KELO 1.39 for "));
        boxer.command("bbs");
        EXPECT_TRUE(chatter.connect());
        chatter.command("conv");
        permlink_add("n0hst", {.port = port_passive, .call = ax25_aton("N0HST")});
        EXPECT_TRUE(host.connect());
        host.type("convers\r^HOST n0hst Rev1 Admpu\r");
    }

    // The partner that the operator added is saved, and a fresh node has none.
    ~Crowd() { std::filesystem::remove("FLEXNET.CFG"); }

    test::Neighbour west{"N0WST"};
    test::Neighbour flex{"N0FLX"};
    test::FakeConnection boxer{"N0BOX"};
    test::Chatter chatter{"N0CVS"};
    test::Chatter host{"N0HST"};
};

TEST(Reset, EmptiesEveryTableThatUsersAndPeersFillAndTheNodeServesAgain)
{
    // What the tests before left behind would be taken for a fresh node's: so before the first boot, as after each
    // reset, every table is empty, and only the test itself runs.
    const std::vector<std::string> unbooted = show_all(false);
    const std::string only_the_test = testing::PrintToString(std::vector<std::string>{"TEST"});
    EXPECT_THAT(unbooted, testing::Each(testing::AnyOf("0", "", only_the_test))) << "the node is reset before the test";
    std::vector<std::string> fresh;
    std::vector<std::string> first_started;
    std::vector<std::string> full;
    for (int boot = 1; boot <= 2; ++boot) {
        node_boot("AUTOBOOT");
        test::settle();
        if (boot == 1)
            fresh = show_all();
        EXPECT_EQ(show_all(), fresh) << "boot " << boot << ": every table is as a fresh node has it";

        Crowd crowd;
        const std::vector<std::string> started = show_all();
        if (boot == 1)
            first_started = started;
        EXPECT_EQ(started, first_started) << "boot " << boot << ": the daemons start on empty tables";
        crowd.fill();
        const std::vector<std::string> shown = show_all();
        for (std::size_t row = 0; row < std::size(tables); ++row)
            EXPECT_NE(shown[row], fresh[row]) << "boot " << boot << ": " << tables[row].name << " is filled";
        if (boot == 1)
            full = shown;
        EXPECT_EQ(shown, full) << "the node that booted again serves as the first did";

        node_reset();
        EXPECT_EQ(show_all(false), unbooted) << "boot " << boot << ": every table is as it was before the first boot";
    }
}

// A conversd started without a call is the default host, whichever call the node before the reset gave it.
TEST(Reset, AConversServerAfterAResetHasTheDefaultCall)
{
    for (int boot = 1; boot <= 2; ++boot) {
        node_boot("AUTOBOOT");
        test::settle();
        test::ip_command(boot == 1 ? "start conversd N0CNV" : "start conversd");
        test::Chatter chatter{"N0CVS"};
        EXPECT_TRUE(chatter.connect());
        EXPECT_THAT(chatter.command("conv"), testing::HasSubstr(boot == 1 ? " @ n0cnv " : " @ noconv "))
            << "boot " << boot;
        node_reset();
    }
}

// What users connecting over NetROM from `neighbour` are told first, one circuit each.
std::vector<std::string> greetings(test::Neighbour& neighbour, std::initializer_list<std::string_view> users)
{
    std::uint8_t index = 0;
    for (const std::string_view user : users)
        neighbour.send(test::Packet{{neighbour.call, l2_mycall(), 9, {++index, 1}, 0, 0, Opcode::connect_request},
                                    '\x04' + test::address(user) + test::address("N0WST")});
    test::settle();
    std::vector<std::string> told(users.size());
    for (const std::string& bytes : neighbour.take())
        if (const auto [header, data] = test::Packet::of(bytes); header.opcode == Opcode::information)
            told.at(header.circuit.index - 1) += data;
    return told;
}

// The limit and the problem references of a call check belong to the node that started it.
TEST(Reset, ACallCheckStartedAfterAResetHasTheDefaultLimitAndCountsAnew)
{
    test::write_file("callchk.net", "N0BAD 0\r\n");
    for (int boot = 1; boot <= 2; ++boot) {
        node_boot("AUTOBOOT");
        test::settle();
        test::ip_command(boot == 1 ? "start callchkd 1" : "start callchkd");
        l2_portacon(0, 1);
        test::Neighbour west{"N0WST"};
        west.join(LinkType::broadcast);
        const std::vector<std::string> told = greetings(west, {"N0TWO", "N0TWO-1", "N0BAD"});
        EXPECT_THAT(told[0], testing::Not(testing::HasSubstr("Problem reference"))) << "boot " << boot;
        EXPECT_EQ(told[1].find("Problem reference") != std::string::npos, boot == 1)
            << "boot " << boot << ": the call's second connection is over a limit of 1, not of 16";
        EXPECT_THAT(told[2], testing::HasSubstr(boot == 1 ? "[10001]" : "[10000]")) << "boot " << boot;
        node_reset();
    }
}

bool runs(std::string_view name)
{
    return std::ranges::any_of(proc_list(), [name](const pcb* process) { return process->name == name; });
}

// The process that looks the peers up again is started anew by the first tunnel after a reset, whichever process
// has taken the block that it had before.
TEST(Reset, ATunnelAfterAResetHasItsPeersLookedUpAgain)
{
    for (int boot = 1; boot <= 2; ++boot) {
        node_boot("AUTOBOOT");
        test::settle();
        test::FakeConnection user;
        if (boot == 2) {
            EXPECT_TRUE(user.connect()) << "a user takes a process block before the tunnel does";
        }
        EXPECT_THAT(test::ip_command("attach ip0 axudp 0 1 l0 d9 127.0.0.1"), testing::HasSubstr("attached"));
        EXPECT_TRUE(runs("AXIP dns")) << "boot " << boot;
        node_reset();
    }
}

// An httpd started without a folder serves the node's own, whichever folder the node before the reset gave it.
TEST(Reset, AnHttpServerAfterAResetServesTheNodesOwnFolder)
{
    std::filesystem::create_directory("web");
    test::write_file("web/index.htm", "the home page in web");
    for (int boot = 1; boot <= 2; ++boot) {
        node_boot("AUTOBOOT");
        test::settle();
        test::ip_command(boot == 1 ? "start httpd web/" : "start httpd");
        EXPECT_EQ(test::converse(httpd_session, "GET / HTTP/1.0\r\n\r\n").find("the home page in web") !=
                      std::string::npos,
                  boot == 1)
            << "boot " << boot;
        node_reset();
    }
}

} // namespace
} // namespace kelo
