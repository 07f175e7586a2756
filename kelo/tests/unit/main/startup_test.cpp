#include "main/startup.h"

#include "command/interpreter.h"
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

} // namespace
} // namespace kelo
