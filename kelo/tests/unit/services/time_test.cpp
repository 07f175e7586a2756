#include "main/startup.h"
#include "services/ntp_clock.h"
#include "services/sntp.h"
#include "tests/unit/services/service_fixture.h"

namespace kelo::test {
namespace {

constexpr Endpoint server{host_ip, 123};

std::string timestamp(ntp_time time)
{
    return be32(time.seconds) + be32(time.fraction);
}

TEST(NtpClock, ItStartsFromTheSystemClockAndReturnsToIt)
{
    set_msclock(5);
    EXPECT_EQ(ntp_now(), (ntp_time{start_time + ntp_unix_epoch, 0}));
    os_settime(start_time + 100);
    advance_clock(1500);
    EXPECT_EQ(ntp_now(), ntp_add({start_time + ntp_unix_epoch, 0}, ms_to_ntp(1500)));
    advance_clock(1'200'000);
    EXPECT_EQ(ntp_now(), (ntp_time{os_time() + ntp_unix_epoch, 0}));
}

// The time that the node had before a reset is no base for the one that boots after it.
TEST(NtpClock, AResetStartsItAgainFromTheSystemClock)
{
    EXPECT_EQ(ntp_now(), (ntp_time{start_time + ntp_unix_epoch, 0}));
    os_settime(start_time + 100);
    node_reset();
    EXPECT_EQ(ntp_now(), (ntp_time{start_time + 100 + ntp_unix_epoch, 0}));
}

struct Time : ServiceFixture {
    SentUdp request;

    // Runs `ntpdate` until its request has been under way for 100 ms.
    void ask()
    {
        start(ntpdate, "ntpdate 44.0.0.1");
        request = only_datagram();
        advance_clock(100);
    }

    std::string reply(ntp_time time, char first = '\x1C') const
    {
        return first + std::string(23, '\1') + request.data.substr(40) + timestamp(time) + timestamp(time);
    }
};

TEST_F(Time, TheServerAnswersClientsAndPeersAndMulticastsWhenIdle)
{
    ip_command("mcroute add 224.0.1.1 local -> slip sdev0");
    start(sntpd, "sntpd");
    const std::string rest = std::string(39, 'x') + "original";
    for (const std::string& ignored : {'\x23' + rest.substr(1), '\x24' + rest, '\x26' + rest})
        send_udp({host_ip, 999}, 123, ignored);
    EXPECT_TRUE(take_udp().empty());

    const std::string now = timestamp(ntp_now());
    for (const auto& [asked, answered] : {std::pair('\xE3', '\x24'), {'\x19', '\x1A'}}) {
        send_udp({host_ip, 999}, 123, asked + rest + std::string(20, 'y'));
        EXPECT_EQ(only_datagram().data,
                  answered + "\1\0\xF6"s + std::string(8, '\0') + "DCF " + now + "original" + now + now);
    }

    pass_seconds(999);
    EXPECT_TRUE(take_udp().empty());
    pass_seconds(1);
    const SentUdp multicast = only_datagram();
    EXPECT_EQ(multicast.receiver, (Endpoint{ip("224.0.1.1"), 123}));
    EXPECT_EQ(multicast.data,
              "\x25\1\6\xF6" + std::string(8, '\0') + "DCF " + std::string(24, '\0') + timestamp(ntp_now()));
    stop();
    EXPECT_TRUE(take_udp().empty());
}

TEST_F(Time, ForgedRepliesSetNoClock)
{
    ask();
    const UnixTime before = os_time();
    const ntp_time far{ntp_unix_epoch + 1'500'000'000, 0};
    send_udp({stranger_ip, 123}, request.node_port, reply(far));
    send_udp({host_ip, 124}, request.node_port, reply(far));
    for (const std::string& forged :
         {reply(far, '\x1D'), reply(far, '\xDC'), reply(far).replace(24, 1, "?"), reply(far).substr(0, 47)})
        send_udp(server, request.node_port, forged);
    pass_seconds(30);
    EXPECT_EQ(output, "Request timed out.\n");
    EXPECT_EQ(os_time(), before + 30);
}

TEST_F(Time, TheClockIsSetOnlyWhenItIsOffByMoreThanTheTravelTime)
{
    ask();
    send_udp(server, request.node_port, reply(ntp_add(ntp_now(), {UINT32_MAX, ms_to_ntp(990).fraction})));
    EXPECT_TRUE(holds(output.value(), "No adjustment needed.\nResponse: 100 ms. Server time 09.09.01 01:46:4"));

    ask();
    send_udp(server, request.node_port, reply({0, 0}));
    EXPECT_EQ(output, "No adjustment needed.\nServer Problem.\n");

    // The error is 2^32 ms less the travel time, which in 32 bits would be none.
    ask();
    const ntp_time time = ntp_add(ntp_now(), {4'294'967, ms_to_ntp(246).fraction});
    send_udp(server, request.node_port, reply(time));
    ASSERT_TRUE(run_until([&] { return output.has_value(); }));
    EXPECT_TRUE(holds(*output, "Time adjusted to: 28.10.01 18:49:"));
    EXPECT_EQ(os_time(), ntp_to_unix(time) + 1);
    EXPECT_EQ(ntp_to_unix(ntp_now()), os_time());
}

TEST_F(Time, AClockThatCannotBeSetIsReported)
{
    refuse_settime();
    ask();
    send_udp(server, request.node_port, reply(ntp_add(ntp_now(), {500, 0})));
    ASSERT_TRUE(run_until([&] { return output.has_value(); }));
    EXPECT_TRUE(holds(*output, "Time not adjusted: Operation not permitted\n"));
    EXPECT_LE(ntp_to_unix(ntp_now()), os_time());
}

} // namespace
} // namespace kelo::test
