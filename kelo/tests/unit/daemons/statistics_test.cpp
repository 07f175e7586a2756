#include "daemons/statistics.h"

#include "ax25/port_record.h"
#include "port/attach.h"
#include "session/handle_pool.h"
#include "tests/support/fake_connection.h"
#include "tests/support/fake_user.h"
#include "tests/support/files.h"
#include "tests/support/processes.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using namespace std::string_literals;

struct Statistics : testing::Test {
    Statistics()
    {
        test::start_sessions(10);
        cmd_attach("null echo 3 1");
    }

    static void pass_minutes(int minutes)
    {
        while (minutes-- > 0) {
            test::settle();
            test::advance_clock(60'000);
            test::settle();
        }
    }

    static std::string stati(std::string_view arguments, bool sysop = true)
    {
        test::FakeUser user("N0USR", sysop);
        cmd_stati(arguments);
        return user.output;
    }

    // The columns now, min and max of a row; empty when it is not shown.
    static std::string row(const std::string& name, bool sysop = true)
    {
        const std::string page = stati("", sysop);
        const std::size_t start = page.find('\r' + name + (name.size() < 20 ? " " : "|"));
        return start == std::string::npos ? "" : page.substr(start + 22, 29);
    }

    static std::string record(char port, std::string name)
    {
        name.resize(18);
        return std::string{port, 0} + name + "\1\0\0\0\2\0\0\0\3\0\0\0\4\0\0\0\5\0\0\0\6\1\0\0"s;
    }
};

TEST_F(Statistics, KeepsTheLastLowestAndHighestSample)
{
    stat_restore();
    stat_start();
    EXPECT_EQ(row("users"), "        0|4294967295|        ");
    test::FakeConnection one, two;
    one.connect();
    two.connect();
    pass_minutes(1);
    two.indicate(Indication::disconnected);
    l2_port(3)->rx_bytes += 4000;
    l2_port(3)->tx_bytes += 2000;
    os_settime(0);
    pass_minutes(1);

    EXPECT_TRUE(stati("").starts_with("Uptime (  2m 00s)\r\rValue               |      now|      min|      max|\r"));
    EXPECT_EQ(row("users"), "        1|        1|        2");
    EXPECT_EQ(row("!free users"), "        9|        8|        9");
    EXPECT_EQ(row("!free L7 connects"), "       17|       16|       17");
    EXPECT_EQ(row("!free L2 connects"), "       10|       10|       10");
    EXPECT_EQ(row("!timer accuracy"), "    60000|    60000|    60000");
    EXPECT_EQ(row("Bit/s (MAC)"), "      800|        0|      800");
    EXPECT_EQ(l2_port(3)->bit_rate, 800U);
}

TEST_F(Statistics, OnlyTheSysopSeesAllRowsAndClearsThem)
{
    stat_restore();
    stat_start();
    pass_minutes(1);
    EXPECT_EQ(row("!free users", false), "");

    EXPECT_EQ(stati("c", false), "");
    EXPECT_EQ(row("!free users"), "       10|       10|       10");
    stati("Clear");
    EXPECT_EQ(row("!free users"), "        0|4294967295|        ");
}

TEST_F(Statistics, PortNamesAndCountersSurviveARestart)
{
    const std::string unterminated = "abcdefghijklmnopqr";
    const std::string stored = record(30, "gone") + record(3, unterminated) + record(4, "cut").substr(0, 43);
    test::write_file("statstat.cfg", stored);
    stat_restore();
    stat_start();

    EXPECT_EQ(l2_port(3)->name, unterminated.substr(0, 15));
    EXPECT_EQ(l2_port(4)->name, "");
    EXPECT_TRUE(stati("p").ends_with(
        "discarded\r 3           1           2           3           4           5         262\r\r"));

    l2_port(3)->name = "70cm";
    pass_minutes(14);
    EXPECT_EQ(l2_port(3)->bit_rate, 0U);
    EXPECT_EQ(test::read_file("statstat.cfg"), stored);
    pass_minutes(1);
    EXPECT_EQ(test::read_file("statstat.cfg"), record(3, "70cm"));
}

} // namespace
} // namespace kelo
