#include "runtime/timer.h"

#include "tests/support/test_clock.h"

#include <gmock/gmock.h>

#include <array>
#include <map>
#include <memory>
#include <random>

namespace kelo {
namespace {

using namespace test;

std::vector<int> fired;

struct Alarm {
    timer_entry timer;
    int number = 0;
};

void note(Alarm& alarm)
{
    fired.push_back(alarm.number);
}

// The model keeps time in 64 bits, and among equal keys a multimap keeps the order of insertion.
TEST(Timer, FiresLikeAModelThroughRestartsStopsAndTheClockWrap)
{
    static std::array<Alarm, 20> alarms;
    for (int number = 0; Alarm & alarm : alarms) {
        alarm.number = number++;
        timer_init<note>(alarm.timer, alarm);
    }

    std::multimap<std::uint64_t, int> model;
    std::minstd_rand random(1);
    for (std::uint64_t now = 0; now < 4000; ++now, advance_clock(1)) {
        Alarm& alarm = alarms.at(random() % alarms.size());
        const bool was_running = std::erase_if(model, [&](auto entry) { return entry.second == alarm.number; }) != 0;
        if (random() % 4 == 0) {
            ASSERT_EQ(timer_stop(alarm.timer), was_running);
        } else {
            const std::uint32_t delay = random() % 40;
            timer_start(alarm.timer, delay);
            model.emplace(now + delay, alarm.number);
        }

        std::vector<int> due;
        for (; !model.empty() && model.begin()->first <= now; model.erase(model.begin()))
            due.push_back(model.begin()->second);
        fired.clear();
        timer_run();
        ASSERT_EQ(fired, due) << "at " << now;
    }
}

void restart_twice(Alarm& alarm)
{
    if (++alarm.number < 3)
        timer_start(alarm.timer, 0);
}

TEST(Timer, OneStartedByACallbackForNowFiresInTheSameRun)
{
    Alarm alarm;
    timer_init<restart_twice>(alarm.timer, alarm);
    timer_start(alarm.timer, 0);
    timer_run();
    EXPECT_EQ(alarm.number, 3);
    EXPECT_FALSE(timer_stop(alarm.timer));
}

TEST(Timer, ADelayBeyondTheClocksRangeIsLongInsteadOfOver)
{
    static Alarm distant{.number = 1};
    static Alarm near{.number = 2};
    timer_init<note>(distant.timer, distant);
    timer_init<note>(near.timer, near);
    timer_start(near.timer, 0);
    advance_clock(10);
    timer_start(distant.timer, 0xF0000000);
    fired.clear();
    timer_run();
    EXPECT_THAT(fired, testing::ElementsAre(2));
}

// A record that goes away while its timer runs takes the timer with it, and the others still fire.
TEST(Timer, ARecordThatGoesAwayStopsItsTimer)
{
    Alarm before{.number = 1};
    Alarm after{.number = 3};
    timer_init<note>(before.timer, before);
    timer_init<note>(after.timer, after);
    timer_start(before.timer, 5);
    {
        auto gone = std::make_unique<Alarm>();
        gone->number = 2;
        timer_init<note>(gone->timer, *gone);
        timer_start(gone->timer, 5);
        timer_start(after.timer, 5);
    }
    advance_clock(5);
    fired.clear();
    timer_run();
    EXPECT_THAT(fired, testing::ElementsAre(1, 3));
}

} // namespace
} // namespace kelo
