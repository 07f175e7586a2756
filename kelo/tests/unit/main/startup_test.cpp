#include "main/startup.h"

#include "ax25/dama.h"
#include "ax25/heard_list.h"
#include "ax25/link_table.h"
#include "command/bootpara.h"
#include "command/interpreter.h"
#include "flexnet/link_table.h"
#include "netrom/broadcast_list.h"
#include "netrom/node_table.h"
#include "os/directory.h"
#include "os/socket.h"
#include "port/device.h"
#include "port/drivers/tunnel_peer.h"
#include "runtime/buffer.h"
#include "runtime/format.h"
#include "runtime/process.h"
#include "runtime/timer.h"
#include "session/incoming.h"
#include "terminal/slip.h"
#include "tests/support/fake_connection.h"
#include "tests/support/fake_user.h"
#include "tests/support/files.h"
#include "tests/support/socket_port.h"

#include <gmock/gmock.h>

namespace kelo {
namespace {

// Lets the node's processes run for a while; the clock stands still.
void let_run()
{
    for (int round = 0; round < 500; ++round)
        task_switch();
}

std::string command(std::string_view line)
{
    test::FakeUser sysop("N0OP", true);
    cmd_line(line);
    let_run();
    return sysop.take_output();
}

TEST(Startup, TheNodeBootsStopsAndBootsAgainInOneProcess)
{
    for (int boot = 1; boot <= 2; ++boot) {
        node_boot("AUTOBOOT");
        let_run();
        EXPECT_THAT(command("version"), testing::StartsWith("KELO 1.39 for ")) << "boot " << boot;
        EXPECT_THAT(command("ps"), testing::HasSubstr(" HDLC\r")) << "boot " << boot;
        EXPECT_EQ(buf_avail(), buf_total()) << "boot " << boot;
        EXPECT_EQ(node_reset(), 0U) << "boot " << boot << ": every process ends when it is asked to";
        EXPECT_EQ(proc_list().size(), 1U);
    }
}

// A kill while a file is saved leaves its draft, the file's name with a '~', which is of no use to the next start.
TEST(Startup, TheBootRemovesTheDraftsThatAKillLeftOfTheNodesFiles)
{
    const auto drafts = {"NET002.CFG~",  "NETROM.CFG~", "BOX.CFG~",   "dama.cfg~",    "statstat.cfg~",
                         "CONNECT.LST~", "N0AAA.USR~",  "N0AAA.URB~", "FORSALE.BRB~", "CVSHOST.CFG~"};
    const auto others = {"N0AAA.USR", "notes.txt~", "AUTOBOOT.NET~", "convers.prs~", "www/BOX.CFG~"};
    ASSERT_TRUE(dir_make("www"));
    for (const auto& names : {drafts, others})
        for (const char* name : names)
            test::write_file(name, "left");
    node_boot("AUTOBOOT");
    for (const char* name : drafts)
        EXPECT_FALSE(file_status(name)) << name;
    for (const char* name : others)
        EXPECT_EQ(test::read_file(name), "left") << name;
}

// A table that the booted node changes, and how it reads back.
struct Leftover {
    const char* table;
    void (*change)();
    std::string (*read)();
};

std::string as_sysop(void (*command)(std::string_view), std::string_view arguments)
{
    test::FakeUser sysop("N0OP", true);
    command(arguments);
    return sysop.take_output();
}

const Leftover leftovers[] = {
    {"heard list", [] { as_sysop(cmd_mheard, "add 1:FIXED"); }, [] { return std::to_string(mh_copy().size()); }},
    {"NetROM broadcast list", [] { as_sysop(cmd_router_bc, "add 1:N0PEER"); },
     [] { return std::to_string(broadcast_list().size()); }},
    {"DAMA round", [] { as_sysop(dama_cmd, "1 minpoll 3"); }, [] { return as_sysop(dama_cmd, "1 minpoll"); }},
    {"NetROM horizon", [] { nr_horizon = 1; }, [] { return std::to_string(nr_horizon); }},
    {"sizes of the node's tables", [] { as_sysop(bootpara_cmd, "users 50"); },
     [] { return as_sysop(bootpara_cmd, ""); }},
    {"FlexNet link table", [] { fl_max_ssid() = 5; }, [] { return std::to_string(fl_max_ssid()); }},
};

TEST(Startup, AResetLeavesNoTableAsTheBootedNodeChangedIt)
{
    for (const Leftover& leftover : leftovers) {
        const std::string before = leftover.read();
        node_boot("AUTOBOOT");
        let_run();
        leftover.change();
        EXPECT_NE(leftover.read(), before) << leftover.table << ": the change shows";
        EXPECT_EQ(node_reset(), 0U);
        EXPECT_EQ(leftover.read(), before) << leftover.table;
    }
}

// The port of the node's first AXUDP device, which the system chose.
std::uint16_t tunnel_port()
{
    const auto device = std::ranges::find_if(drvtab().devices, &dev_entry::instance);
    return test::bound_port(*static_cast<TunnelPeer*>(device->instance)->socket);
}

// A reset in the middle of the node's work: a port attached, a user logged in, a timer of the test's queued and a
// FlexNet partner on a link. The port's socket is let go, so that others can take the same one, and the hooks are the
// built-in ones again, and no FlexNet partner keeps a link record that has gone.
TEST(Startup, AResetInTheMiddleOfWorkLeavesNothingForTheNextBoot)
{
    const Descriptor peer = udp_socket_open();
    ASSERT_TRUE(udp_socket_bind(peer, 0));
    const std::string tunnel = formatted("ip0 axudp 0 1 l0 d%d 127.0.0.1", test::bound_port(peer));
    for (int boot = 1; boot <= 2; ++boot) {
        node_boot("AUTOBOOT");
        let_run();
        EXPECT_THAT(command("attach " + tunnel), testing::HasSubstr("AXUDP driver attached to IP0")) << "boot " << boot;
        const std::uint16_t taken = tunnel_port();
        test::FakeConnection user;
        EXPECT_TRUE(user.connect(service_commands)) << "boot " << boot;
        timer_entry alarm;
        timer_init(alarm, [](void*) {}, nullptr);
        timer_start(alarm, 60'000);
        fl_links()[0].call = ax25_aton("N0PEER");
        fl_links()[0].connection = &l2_links()[0];
        let_run();
        EXPECT_THAT(user.command("version"), testing::HasSubstr("KELO 1.39 for ")) << "boot " << boot;

        EXPECT_EQ(node_reset(), 0U) << "boot " << boot << ": every process ends when it is asked to";
        EXPECT_FALSE(alarm.queued);
        EXPECT_EQ(termslip_mtu, &termslip_builtin_mtu);
        EXPECT_FALSE(fl_links()[0].in_use()) << "boot " << boot;
        EXPECT_EQ(fl_links()[0].connection, nullptr) << "boot " << boot << ": the link records are gone";
        EXPECT_TRUE(udp_socket_bind(udp_socket_open(), taken)) << "boot " << boot << ": the port is free again";
    }
}

} // namespace
} // namespace kelo
