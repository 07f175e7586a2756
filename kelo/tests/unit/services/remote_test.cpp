#include "ax25/port_record.h"
#include "main/startup.h"
#include "port/device.h"
#include "runtime/fcs.h"
#include "services/remote_attach.h"
#include "services/remote_statistics.h"
#include "services/syslog.h"
#include "tests/unit/services/service_fixture.h"

namespace kelo::test {
namespace {

using Remote = ServiceFixture;

std::string with_fcs(const std::string& frame)
{
    const uint16_t fcs = fcs_of(bytes_of(frame));
    return frame + static_cast<char>(fcs) + static_cast<char>(fcs >> 8);
}

TEST_F(Remote, StatisticsAreReportedAgainOnlyForPortsWithTraffic)
{
    start(rstatd, "rstatd 44.0.0.1");
    EXPECT_EQ(take_udp().size(), 24U);

    l2_port(2)->info_resent = 1;
    *l2_port(3) = {.rx_bytes = 4,
                   .tx_bytes = 0x101,
                   .info_sent = 2,
                   .info_resent = 3,
                   .info_accepted = 5,
                   .info_discarded = 6,
                   .links = 7};
    os_settime(0x04030201 - 600);
    pass_seconds(600);
    const SentUdp report = only_datagram();
    EXPECT_EQ(std::pair(report.node_port, report.receiver), std::pair(uint16_t{9394}, Endpoint{host_ip, 9394}));
    EXPECT_EQ(report.data.substr(7), "\0\1\2\3\4\3\x80\7\0\1\1\0\0\2\0\0\0\3\0\0\0\4\0\0\0\5\0\0\0\6\0\0\0"s);
    stop();
}

TEST_F(Remote, SyslogLinesArePrintableAndBounded)
{
    start(syslogd, "syslogd");
    MonitorListener monitor;
    send_udp({host_ip, 1}, 514, "");
    EXPECT_EQ(monitor.take(), "");
    send_udp({host_ip, 1}, 514, "%s\xE4\r\n" + std::string(300, 'x'));
    const std::string line = monitor.take();
    EXPECT_TRUE(holds(line, "44.0.0.1: %s..." + std::string(226, 'x')));
    EXPECT_EQ(std::ranges::count(line, 'x'), 226);
    stop();
}

TEST_F(Remote, AnAttachThatCannotBeMadeSaysWhy)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"44.0.0.1 9000 to sdev0 kiss", "Usage: rattach <destip> <port> to <dev> <driver> <#ports> [driver options]\n"},
        {"nowhere 9000 to sdev0 kiss 1", "Invalid IP-Address 'nowhere'\n"},
        {"44.0.0.1 9000 at sdev0 kiss 1", "Keyword 'to' missing. Found 'at' instead\n"},
        {"44.0.0.1 9000 to tty kiss 1", "Device 'tty' does not exist\n"},
        {"44.0.0.1 9000 to sdev0 abcdefghijk 1", "Driver 'abcdefghi' not found.\n\n"},
        {"44.0.0.1 9000 to sdev0 slip 1", "Driver 'slip' not valid for rattach.\n\n"},
        {"44.0.0.1 9000 to sdev0 kiss 0", "Port count 0 wrong\n"},
        {"44.0.0.1 9000 to sdev0 kiss 99", "Port count 99 wrong\n"},
    };
    for (const auto& [arguments, complaint] : cases) {
        start(rattach, "rattach " + arguments);
        EXPECT_EQ(output, complaint);
        EXPECT_EQ(result, -1);
    }
}

// It keeps each frame in place until the test takes it.
struct SlowDriver {
    static inline drv_instance* instance = nullptr;
    static inline std::vector<std::pair<int, ByteView>> held;

    static constexpr drv_ops ops{
        .attach = [](const AttachRequest& request) { return instance = new drv_instance(request); },
        .detach = [](drv_instance* attached) { delete attached; },
        .send = [](drv_instance*, int subport, ByteView frame) { return held.emplace_back(subport, frame), true; },
        .pending = [](drv_instance*, int, const uint8_t* frame) -> PendingToken {
            return !held.empty() && held.back().second.data() == frame;
        },
    };
    static constexpr drv_entry row{"SSLOW", 2, &ops};

    static std::string take()
    {
        std::string text;
        for (const auto& [subport, frame] : std::exchange(held, {}))
            text += formatted("%d:%s;", subport, text_of(frame));
        return text;
    }
};

TEST_F(Remote, AnAttachEndsOnAResetThatComesBeforeItsFirstTurn)
{
    drvtab_set({{&SlowDriver::row, 1}, drvtab_lock().devices});
    spawn("rattach", [] { rattach(argwords("rattach 44.0.0.1 9000 to sdev0 slow 2", 10)); });
    EXPECT_EQ(node_reset(), 0U);
}

TEST_F(Remote, FramesPassBetweenThePeerAndALentDevice)
{
    drvtab_set({{&SlowDriver::row, 1}, drvtab_lock().devices});
    start(rattach, "rattach 44.0.0.1 9000 to sdev0 slow 2");
    const Endpoint peer{host_ip, 9000};
    {
        MonitorListener monitor;
        for (const std::string& datagram : {"abc"s, "\0\7\xFF\xFE"s, "a frame without its check"s})
            send_udp(peer, 9001, datagram);
        const std::string log = monitor.take();
        EXPECT_TRUE(holds(log, "Frame from 44.0.0.1 too short"));
        EXPECT_TRUE(holds(log, "1: 7 = -2"));
        EXPECT_TRUE(holds(log, "CRC-Error in UDP Frame fm 44.0.0.1. Length: 23 Byte"));
    }
    send_udp({stranger_ip, 9000}, 9000, with_fcs("a stranger's frame"));
    send_udp(peer, 9001, with_fcs("the first frame"));
    send_udp(peer, 9000, with_fcs("the second frame"));
    send_udp(peer, 9000, with_fcs("the third frame"));
    for (const char* sent : {"1:the first frame;", "0:the second frame;", "0:the third frame;"}) {
        run_for(100);
        EXPECT_EQ(SlowDriver::take(), sent);
    }

    drv_deliver(*SlowDriver::instance, 1, bytes_of("heard on the air"), getbuf());
    run_for(100);
    const SentUdp heard = only_datagram();
    EXPECT_EQ(std::tie(heard.node_port, heard.receiver, heard.data),
              std::tuple(9000, peer, with_fcs("heard on the air")));

    drv_deliver(*SlowDriver::instance, 0, bytes_of("left in the queue"), getbuf());
    stop();
    EXPECT_FALSE(dev_find("sdev0")->instance);
}

} // namespace
} // namespace kelo::test
