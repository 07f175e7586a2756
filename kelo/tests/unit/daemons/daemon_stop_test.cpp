// A daemon ends on a reset that comes before its first turn: the reset's stop is not taken back when the daemon starts.
#include "command/external.h"
#include "daemons/cu.h"
#include "main/daemon_table.h"
#include "main/startup.h"
#include "runtime/text.h"
#include "tests/support/fake_user.h"
#include "tests/support/ip_network.h"
#include "tests/support/processes.h"
#include "tests/support/pty.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

class DaemonStartedBeforeAReset : public testing::TestWithParam<const char*> {};

TEST_P(DaemonStartedBeforeAReset, EndsWithoutBeingDropped)
{
    test::start_ip();
    xcmd_init(daemon_table());
    test::spawn("daemon", [] { xcmd_exec(argwords(GetParam(), 9), true); });
    EXPECT_EQ(node_reset(), 0U) << GetParam() << " did not end";
}

INSTANTIATE_TEST_SUITE_P(Loops, DaemonStartedBeforeAReset,
                         testing::Values("crond", "repeat ps", "beacond", "callchkd", "postatd", "statd", "ledd",
                                         "trelvo", "named 44.0.0.1", "sntpd", "syslogd", "rstatd 44.0.0.1"));

// The remote terminal serves a user on a serial line of its own.
TEST(RemoteTerminalStartedBeforeAReset, EndsWithoutBeingDropped)
{
    const test::Pty line;
    test::start_processes();
    test::spawn("USER", [&line] {
        const test::FakeUser caller("N0OP", true);
        xcmd_cu(argwords("cu sdev1 4800 " + line.path(), 9));
    });
    EXPECT_EQ(node_reset(), 0U);
}

} // namespace
} // namespace kelo
