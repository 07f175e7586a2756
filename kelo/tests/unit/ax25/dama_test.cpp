#include "ax25/dama.h"

#include "ax25/hdlc.h"
#include "ax25/link_table.h"
#include "ax25/requests.h"
#include "ax25/tnc_config.h"
#include "port/port.h"
#include "tests/support/fake_user.h"
#include "tests/support/files.h"
#include "tests/support/monitor_listener.h"
#include "tests/support/processes.h"
#include "tests/support/radio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace kelo::test {
namespace {

using namespace std::string_literals;

// The master on port 0, with stations that answer as the test says.
class DamaMaster : public testing::Test {
protected:
    struct Poll {
        std::string station;
        uint32_t time;
    };

    Radio radio;
    std::vector<Poll> polls;
    std::map<std::string, std::string> heard; // the frames that each station has received
    std::function<std::vector<std::string>(const std::string& station)> answer = [](const std::string&) {
        return std::vector<std::string>{"RR0-"};
    };

    DamaMaster()
    {
        port_baud(0, 38400);
        port_txdelay(0, 20);
        port_dama(0, 1);
        radio.on_send = [this](const SentFrame& frame) { take(frame); };
        spawn("HDLC", [] {
            for (; !proc_ending(); proc_sleep(1))
                l2_round();
        });
    }

    l2link& join(const std::string& station)
    {
        radio.deliver(make_frame("SABM+", station + ">NODE"));
        EXPECT_TRUE(run_until([&] { return heard[station].find("UA-") != std::string::npos; }));
        return *l2_findlink(ax25_aton(station), l2_mycall());
    }

    std::string next_polls(size_t count)
    {
        polls.clear();
        EXPECT_TRUE(run_until([&] { return polls.size() >= count; }));
        std::string stations;
        for (const Poll& poll : polls)
            stations += poll.station;
        return stations;
    }

    static void set(std::string_view setting)
    {
        const FakeUser sysop("N0OP", true);
        dama_cmd(setting);
    }

private:
    void take(const SentFrame& frame)
    {
        EXPECT_TRUE(frame.path().starts_with("NODE!>")) << "the master's mark";
        const std::string station = frame.path().substr(6);
        heard[station] += frame.text() + " ";
        if (frame.text().find('+') == std::string::npos)
            return;
        polls.push_back({station, msclock()});
        for (const std::string& reply : answer(station))
            radio.deliver(make_frame(reply, station + ">NODE"));
    }
};

TEST_F(DamaMaster, PollsThreeUsersInTurn)
{
    set("1 minpoll 0");
    for (const char* station : {"A", "B", "C"})
        join(station);
    run_for(10'000);
    const std::string order = next_polls(9);
    EXPECT_TRUE(std::ranges::is_permutation(order.substr(0, 3), "ABC"s)) << order;
    EXPECT_EQ(order.substr(0, 6), order.substr(3));

    FakeUser user;
    dama_cmd("");
    EXPECT_TRUE(
        user.output.starts_with("Round 1: 3 Connects.\r\r     Po:User        wait  prio   win retry  resp\r\r"));
    EXPECT_NE(user.output.find("    16     7     0"), std::string::npos) << user.output;
}

TEST_F(DamaMaster, AnActiveUserIsPolledOftenAndAnIdleOneAfterMinpoll)
{
    l2link& active = join("A");
    join("I");
    answer = [&](const std::string& station) {
        read_all(active);
        if (station == "I")
            return std::vector<std::string>{"RR0-"};
        return std::vector{formatted("I0%d^:x", active.vr), "RR0-"s};
    };
    run_for(3000);
    polls.clear();
    run_for(21'000);
    EXPECT_GT(std::ranges::count(polls, "A", &Poll::station), 300);
    std::erase_if(polls, [](const Poll& poll) { return poll.station != "I"; });
    ASSERT_EQ(polls.size(), 2u);
    EXPECT_NEAR(polls[1].time - polls[0].time, 10 * 1024, 150);
}

TEST_F(DamaMaster, RxdelaySpacesThePollsAndAConnectSlotPausesThem)
{
    for (const char* setting : {"1 rxdelay 250", "1 csper 10", "1 dslot 2000"})
        set(setting);
    l2link& link = join("A");
    answer = [&](const std::string&) {
        read_all(link);
        return std::vector{formatted("I0%d^:x", link.vr), "RR0-"s};
    };
    run_for(14'000);
    std::vector<uint32_t> gaps;
    for (size_t index = 1; index < polls.size(); ++index)
        gaps.push_back(polls[index].time - polls[index - 1].time);
    std::ranges::sort(gaps);
    EXPECT_GE(gaps.front(), 250u);
    EXPECT_LT(gaps[gaps.size() - 2], 400u);
    EXPECT_GE(gaps.back(), 2000u);
}

TEST_F(DamaMaster, TheWindowShrinksWhileFramesAreLostAndGrowsBack)
{
    l2link& link = join("A");
    std::vector<unsigned> bursts;
    answer = [&](const std::string&) {
        bursts.push_back(link.send_ring.outstanding());
        const unsigned nr = bursts.size() > 4 ? link.send_ring.next : link.send_ring.acked;
        return std::vector{formatted("RR%d-", nr % 8)};
    };
    for (int count = 0; count < 20; ++count)
        l2_send(link, information("x"));
    next_polls(8);
    EXPECT_EQ(bursts, (std::vector<unsigned>{7, 7, 3, 1, 1, 2, 3, 4}));
}

TEST_F(DamaMaster, InFullDuplexAnotherUserIsServedDuringTheWait)
{
    port_duplex(0, 1);
    join("A");
    l2link& other = join("B");
    answer = [&](const std::string& station) {
        if (station == "B")
            return std::vector<std::string>{"RR0-"};
        if (other.send_ring.empty()) {
            heard["B"].clear();
            for (const char* text : {"a", "b", "c"})
                l2_send(other, information(text));
        }
        return std::vector<std::string>{};
    };
    ASSERT_TRUE(run_until([&] { return other.send_ring.outstanding() == 3; }));
    EXPECT_EQ(heard["B"], "I00^:a I01^:b I02^:c ");
}

TEST_F(DamaMaster, UsersMayLeaveOrFallSilentInTheMiddleOfAPoll)
{
    set("1 minpoll 0");
    l2link& leaving = join("A");
    l2link& silent = join("B");
    answer = [](const std::string& station) {
        return station == "A" ? std::vector<std::string>{"DISC+"} : std::vector<std::string>{};
    };
    MonitorListener log;
    std::string lines;
    EXPECT_TRUE(run_until([&] { return (lines += log.take()).ends_with("No more connects - stopped\r"); }));
    EXPECT_NE(lines.find("B Timeout after"), std::string::npos);
    EXPECT_TRUE(heard["A"].ends_with("RR0+ UA- "));
    EXPECT_EQ(read_all(leaving), "<CONNECTED><DISCONNECTED>");
    EXPECT_EQ(read_all(silent), "<CONNECTED><FAILURE>");

    join("C");
    EXPECT_EQ(next_polls(1), "C");
}

TEST_F(DamaMaster, NobodyIsPolledWhileTheChannelIsTaken)
{
    join("A");
    answer = [this](const std::string&) {
        radio.ports[0].dcd = 1;
        return std::vector<std::string>{"RR0-"};
    };
    next_polls(1);
    polls.clear();
    run_for(7 * 71);
    EXPECT_TRUE(polls.empty()) << "seven frame times for a full window";
}

TEST(DamaParameters, AreKeptInTheirFileAndCheckedWhenRead)
{
    write_file("dama.cfg", "\xF4\1\5\0\x3C\7"
                           "\0\0\1"s);
    Radio radio;
    FakeUser sysop("N0OP", true);
    dama_cmd("5");
    dama_cmd("1 txdpri");
    EXPECT_EQ(sysop.take_output(), "Round number must be between 1 and 4\rtxdpri = 2\r");
    dama_cmd("4 minpoll 3");
    EXPECT_EQ(read_file("dama.cfg"), "\xF4\1\5\2\x3C\7\xE8\3\x0A\2\x1E\0\xE8\3\x0A\2\x1E\0\xE8\3\3\2\x1E\0"s);
}

TEST(DamaParameters, ThatCannotBeSavedAreLogged)
{
    std::filesystem::create_directory("dama.cfg");
    Radio radio;
    MonitorListener log;
    FakeUser sysop("N0OP", true);
    dama_cmd("4 minpoll 3");
    EXPECT_THAT(log.take(), testing::HasSubstr("Error writing 'dama.cfg'"));
}

TEST(DamaSlave, SendsOnlyWhenPolledAndTakesThePortAlong)
{
    constexpr std::string_view master = "MASTER!>NODE";
    Radio radio;
    tnc_options.dama_slave = 1;
    port_persist(0, 64);
    l2link& link = radio.connect(master);
    radio.connect("MASTER-1!>NODE");
    EXPECT_EQ(port_persist(0), 255);

    EXPECT_EQ(radio.queue(link, "ab"), "");
    EXPECT_EQ(radio.hear("I00^:x RR0v", master), "");
    EXPECT_EQ(radio.pass(60'000), "");
    EXPECT_EQ(radio.hear("RR0+", master), "I10^:a I11^:b RR1-");
    EXPECT_EQ(radio.hear("I11+:y", master), "I21^:b RR2-");

    radio.hear("DISC+", master);
    EXPECT_EQ(port_damaslave(0), 1);
    radio.hear("DISC+", "MASTER-1!>NODE");
    EXPECT_EQ(port_damaslave(0), 0);
    EXPECT_EQ(port_persist(0), 64);
}

TEST(DamaSlave, ItsChannelAccessOutlastsNeitherTheLinkNorTheRun)
{
    Radio radio;
    tnc_options.dama_slave = 1;
    port_persist(0, 64);
    defcfg_save();
    const std::string own_settings = read_file(std::string(defcfg_name));

    radio.connect("MASTER!>NODE");
    ASSERT_EQ(port_duplex(0), 1);
    defcfg_save();
    EXPECT_EQ(read_file(std::string(defcfg_name)), own_settings);

    port_persist(0, 100);
    tnc_options.dama_slave = 0;
    EXPECT_EQ(radio.hear("DISC+", "MASTER>NODE"), "UA-") << "this frame lacks the master's mark";
    EXPECT_EQ(port_duplex(0), 0);
    EXPECT_EQ(port_persist(0), 100);
}

} // namespace
} // namespace kelo::test
