#include "main/identity.h"

#include "ax25/link_table.h"
#include "command/node_config.h"
#include "tests/support/fake_user.h"
#include "tests/support/neighbour.h"

#include <gtest/gtest.h>

namespace kelo::test {
namespace {

TEST(MyCall, IsTakenOnlyFromATextThatHoldsACall)
{
    start_router();
    FakeUser sysop("N0OP", true);
    cmd_my("call n0node-3");
    const struct {
        std::string_view arguments, answer, call;
    } cases[] = {
        {"call -", "Call missing.\r", "N0NODE-3"}, {"call -5", "Call missing.\r", "N0NODE-3"},
        {"call", "N0NODE-3\r", "N0NODE-3"},        {"call   ", "N0NODE-3\r", "N0NODE-3"},
        {"call n0hill-5", "", "N0HILL-5"},
    };
    for (const auto& [arguments, answer, call] : cases) {
        cmd_my(arguments);
        EXPECT_EQ(sysop.take_output(), answer) << arguments;
        EXPECT_EQ(ax25_ntoa(l2_mycall()).view(), call) << arguments;
    }
}

TEST(MyCall, TheTerminalCallIsTakenOnlyFromATextThatHoldsACall)
{
    start_router();
    FakeUser sysop("N0OP", true);
    cmd_my("tcall n0term");
    for (const std::string_view arguments : {"tcall -", "tcall -5"}) {
        cmd_my(arguments);
        EXPECT_EQ(sysop.take_output(), "Call missing.\r") << arguments;
        EXPECT_EQ(ax25_ntoa(node_config.terminal_call).view(), "N0TERM") << arguments;
    }
}

} // namespace
} // namespace kelo::test
