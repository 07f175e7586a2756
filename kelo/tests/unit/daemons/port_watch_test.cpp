#include "ax25/port_record.h"
#include "command/module.h"
#include "daemons/port_watch.h"
#include "port/drivers/null.h"
#include "runtime/text.h"
#include "tests/support/fake_connection.h"
#include "tests/support/fake_user.h"
#include "tests/support/files.h"
#include "tests/support/processes.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using namespace std::string_literals;

struct PortWatch : testing::Test {
    PortWatch() { test::start_sessions(); }

    static pcb* start(int32_t (*daemon)(Arguments), std::string_view line)
    {
        pcb* process = test::spawn("daemon", [=] { daemon(argwords(line, 9)); });
        test::settle();
        return process;
    }
};

TEST_F(PortWatch, StatdRecordsThePortsThatHaveMoved)
{
    *l2_port(3) = {.name = "",
                   .rx_bytes = 4,
                   .tx_bytes = 1,
                   .info_sent = 2,
                   .info_resent = 3,
                   .info_accepted = 5,
                   .info_discarded = 6,
                   .links = 7};
    test::write_file("s.sta", "cut");
    start(xcmd_statd, "statd 60 s.sta");
    EXPECT_EQ(test::read_file("s.sta"),
              "\x00\xCA\x9A\x3B\x03\x80\x07\0\1\0\0\0\2\0\0\0\3\0\0\0\4\0\0\0\5\0\0\0\6\0\0\0"s);

    l2_port(5)->rx_bytes = 1;
    test::run_for(50'000);
    EXPECT_EQ(test::read_file("s.sta").size(), 32U);
    test::run_for(100'000);
    EXPECT_EQ(test::read_file("s.sta").size(), 64U);
}

TEST_F(PortWatch, PostatShowsTheLatestSlotFirst)
{
    l2_portrec& port = *l2_port(3);
    port.name = "70cm";
    port.tx_bytes = 0xFFFFFFF0;
    l2_port(4)->name = "!link";
    pcb* daemon = start(xcmd_postatd, "postatd");
    port.tx_bytes += 750;
    port.info_sent = 30'000'000;
    port.info_resent = 10'000'000;
    test::run_for(601'000);
    port.rx_bytes = l2_port(4)->rx_bytes = 150;
    port.links = 2;
    test::run_for(600'000);

    test::FakeUser user;
    const auto rows = [&](std::string_view arguments) {
        plug_command("pos", arguments);
        const std::string output = user.take_output();
        return output.substr(output.find("\r\r") + 2);
    };
    const std::string latest = " 3 70cm            00-10   2     0  150        2 100.0 100.0\r";
    EXPECT_EQ(rows("30"), latest);
    EXPECT_EQ(rows("3"), latest + " 3 70cm            10-20   0   750    0       10  75.0 100.0\r");
    EXPECT_EQ(rows("4"), "");
    user.sysop = true;
    EXPECT_NE(rows("*").find("!link"), std::string::npos);

    proc_stop(daemon);
    test::settle();
    EXPECT_FALSE(plug_command("postat", ""));
}

TEST_F(PortWatch, LedsShowLinksAndRepetitions)
{
    static std::vector<std::int32_t> shown;
    shown.clear();
    static drv_instance instance;
    static drv_ops driver = null_ops;
    driver.setparam = [](drv_instance*, int, PortParam, std::int32_t value) { shown.push_back(value); };
    port_bind(0, driver, &instance, 0);
    l2_portrec& port = *l2_port(0);
    port.links = 1;
    start(xcmd_ledd, "ledd");
    test::run_for(400);
    port.info_sent = port.info_resent = port.info_accepted = port.info_discarded = 100;
    test::run_for(300);
    EXPECT_EQ(shown, (std::vector<std::int32_t>{1, 1, 2, 1}));
}

} // namespace
} // namespace kelo
