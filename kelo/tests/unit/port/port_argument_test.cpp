#include "port/port_argument.h"

#include "runtime/process.h"
#include "tests/support/fake_user.h"

#include <gtest/gtest.h>

namespace kelo::test {
namespace {

TEST(PortArgument, NamesAStationOnALogicalPortOrSaysWhatIsWrong)
{
    struct Case {
        std::string_view argument;
        std::optional<int> port;
        std::string_view call;
        std::string_view rest;
        std::string_view told;
    };
    const Case cases[] = {
        {"3:n0call-7 via", 3, "N0CALL-7", "via", ""},
        {" 0 : N0CALL", 0, "N0CALL", "", ""},
        {"23 N0CALL - 5", 23, "N0CALL", "- 5", ""},
        {"24:N0CALL", std::nullopt, "", "", "Invalid port: 24\r"},
        {"99999999999:N0CALL", std::nullopt, "", "", "Invalid port: 2147483647\r"},
        {"N0CALL", std::nullopt, "", "", "Port missing.\r"},
        {"3:", std::nullopt, "", "", "Call missing.\r"},
        {"3 -", std::nullopt, "", "", "Call missing.\r"},
    };
    proc_init_main("TEST");
    FakeUser user;
    for (const Case& c : cases) {
        ax25_addr call{};
        std::string_view cursor = c.argument;
        EXPECT_EQ(parse_port_station(call, cursor), c.port) << c.argument;
        EXPECT_EQ(user.take_output(), c.told) << c.argument;
        if (c.port) {
            EXPECT_EQ(ax25_ntoa(call).view(), c.call) << c.argument;
            EXPECT_EQ(cursor, c.rest) << c.argument;
        }
    }

    EXPECT_EQ(checked_port(-1), std::nullopt);
    EXPECT_EQ(user.take_output(), "Invalid port: -1\r");
}

} // namespace
} // namespace kelo::test
