#include "command/parameters.h"

#include "command/subcommand.h"
#include "tests/support/fake_user.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

class Parameters : public testing::Test {
protected:
    test::FakeUser user;
    int8_t bias = -3;
    uint32_t mode = 0;
    std::string name = "2m";
    uint16_t timeout = 600;
    const param_row table[4] = {
        {"bias", &bias, -9, 9, "Bias"},
        {"mode", &mode, 0, 0x7fffffff, "Mode bits", true},
        {"name", &name, 0, 5, "Port name"},
        {"timeout", &timeout, 10, 60000, "Timeout"},
    };
};

TEST_F(Parameters, AreListed)
{
    EXPECT_FALSE(param_cmd(" ", table));
    EXPECT_EQ(user.output, "Pa Name        Value       Range       Description\r\r"
                           " 1 bias              -3 [-9   ,         9] Bias\r"
                           " 2 mode             0x0 [0x0  ,0x7fffffff] Mode bits\r"
                           " 3 name      2m                      [  5] Port name\r"
                           " 4 timeout          600 [10   ,     60000] Timeout\r\r\r");
}

TEST_F(Parameters, AreSetAndShownByNameAbbreviationOrNumber)
{
    const std::string_view cases[][3] = {
        {"timeout 60000", "t", "timeout = 60000\r"},
        {"TIME = 020", "4 =", "timeout = 16\r"},
        {"1 -9", "bias", "bias = -9\r"},
        {"mode 0xFF ", "mode", "mode = 0xff\r"},
        {"n = a b c", "name", "name = 'a b c'\r"},
    };
    for (const auto& [set, query, shown] : cases) {
        EXPECT_TRUE(param_cmd(set, table)) << set;
        EXPECT_FALSE(param_cmd(query, table));
        EXPECT_EQ(user.take_output(), shown);
    }
}

TEST_F(Parameters, RefusedValuesChangeNothing)
{
    for (const char* line : {"timeout 9", "timeout 60001", "timeout 66136", "mode on", "mode 08", "mode 4294967297",
                             "mode -1", "name longer"}) {
        EXPECT_FALSE(param_cmd(line, table)) << line;
        EXPECT_EQ(user.take_output(), "Parameter out of range\r");
    }
    for (const char* line : {"mode=1", "0 1", "5 1", "x"}) {
        EXPECT_FALSE(param_cmd(line, table)) << line;
        EXPECT_EQ(user.take_output(), "Parameter not found\r");
    }
    EXPECT_EQ(std::tie(mode, name, timeout), std::tuple(0U, "2m", 600));
}

constexpr subcmd_row subcommands[] = {
    {"add", [](std::string_view rest) { user_printf("add(%s)", rest); }, "add one"},
    {"delete", [](std::string_view rest) { user_printf("delete(%s)", rest); }, "#hidden"},
    {"list", [](std::string_view) { user_printf("list"); }, "list all"},
    {"load", [](std::string_view) { user_printf("load"); }, "load all"},
};

TEST(Subcommands, AreFoundBySignOrAbbreviation)
{
    test::FakeUser user;
    for (const char* line : {"+  a b", "- c", "", "DEL d", "lo", "l"})
        subcmd_exec(subcommands, line);
    EXPECT_EQ(user.output, "add(a b)delete(c)listdelete(d)loadlist");
}

TEST(Subcommands, AreListedWhenNoneFits)
{
    const std::string listing = "Subcommands are:\r\rCommand    Description\r\radd        add one\r\r\r";
    const auto without_list = std::span(subcommands).first(2);
    test::FakeUser user;
    for (const char* line : {"", "?", "adder"})
        subcmd_exec(without_list, line);
    EXPECT_EQ(user.output, listing + listing + "Command 'adder' not be found.\r\r" + listing);
}

} // namespace
} // namespace kelo
