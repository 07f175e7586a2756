#include "command/module.h"
#include "daemons/beacon.h"
#include "netrom/ui_queue.h"
#include "tests/support/processes.h"
#include "tests/support/radio.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(Beacon, GoesOutInTheFirstRoundAfterItIsDueAndKeepsItsPhase)
{
    test::start_processes();
    test::Radio radio;
    std::vector<UnixTime> times;
    radio.on_send = [&](const test::SentFrame&) { times.push_back(os_time() - test::start_time); };
    ui_queue_start();
    pcb* daemon = test::spawn("beacond", [] { xcmd_beacond({}); });
    test::settle();
    ASSERT_TRUE(plug_command("beacon", "add 62 1 ID text hello"));

    test::run_for(200'000);
    {
        const test::Shortage shortage(150);
        test::run_for(58'000);
    }
    test::run_for(60'000);
    EXPECT_EQ(times, (std::vector<UnixTime>{65, 125, 190, 260, 315}));

    proc_stop(daemon);
    test::settle();
    EXPECT_FALSE(plug_command("beacon", "list"));
}

} // namespace
} // namespace kelo
