#include "main/startup.h"

#include "ax25/dama.h"
#include "ax25/heard_list.h"
#include "command/bootpara.h"
#include "command/interpreter.h"
#include "flexnet/link_table.h"
#include "netrom/broadcast_list.h"
#include "netrom/node_table.h"
#include "runtime/buffer.h"
#include "runtime/process.h"
#include "tests/support/fake_user.h"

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

} // namespace
} // namespace kelo
