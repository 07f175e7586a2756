#include "command/module.h"

#include "runtime/callsign.h"
#include "tests/support/files.h"
#include "tests/support/monitor_listener.h"
#include "tests/support/processes.h"

#include <gmock/gmock.h>

namespace kelo {
namespace {

using testing::HasSubstr;

TEST(Modules, RefusesStrangersDoublesAndASeventeenth)
{
    buf_init(usual_reserve, 100);
    test::MonitorListener log;
    module_desc modules[17];
    for (int16_t number = 0; module_desc & module : modules)
        module.number = number++;
    const ModuleSlot first = plug_in(modules[0]);
    ASSERT_NE(first, nullptr);

    EXPECT_EQ(plug_in({.check_word = 0xBAD, .number = 99}), nullptr);
    EXPECT_THAT(log.take(), HasSubstr("Incompatible version BAD ("));
    EXPECT_EQ(plug_in(modules[0]), nullptr);
    EXPECT_THAT(log.take(), HasSubstr("Cannot be started twice (0)"));
    for (int number = 1; number < 16; ++number)
        EXPECT_NE(plug_in(modules[number]), nullptr);
    EXPECT_EQ(plug_in(modules[16]), nullptr);
    EXPECT_EQ(log.take(), "");

    plug_out(first);
    plug_out(first);
    EXPECT_THAT(test::logged(), HasSubstr("Illegal call: plug_out("));
    EXPECT_EQ(plug_in(modules[16]), first);
}

TEST(Modules, TheFirstThatWantsAFrameOrAConnectionGetsIt)
{
    static std::string asked;
    asked.clear();
    module_ops choosy{.connect = [](const ax25_addr&, int port, char) { return port == 3; }};
    module_ops greedy{.connect = [](const ax25_addr&, int, char layer) { return layer == 'L'; }};
    const module_desc modules[] = {
        {.number = 1},
        {.hook = [](buffer*) { return asked += 'a', false; }, .operations = &choosy, .number = 2},
        {.hook = [](buffer*) { return asked += 'b', true; }, .operations = &greedy, .number = 3},
        {.hook = [](buffer*) { return asked += 'c', true; }, .number = 4},
    };
    EXPECT_FALSE(plug_hook(nullptr));
    {
        const PluggedModule plugged[] = {PluggedModule(modules[0]), PluggedModule(modules[1]),
                                         PluggedModule(modules[2]), PluggedModule(modules[3])};
        EXPECT_TRUE(plug_hook(nullptr));
        EXPECT_EQ(asked, "ab");
        EXPECT_EQ(plug_offer_connect({}, 1, 3, 'L'), 0x81);
        EXPECT_EQ(plug_offer_connect({}, 1, 0, 'L'), 0x82);
        EXPECT_EQ(plug_offer_connect({}, 1, 0, 'N'), 1);
        EXPECT_EQ(plug_ops(0x82), &greedy);
    }
    EXPECT_EQ(plug_ops(0x82), nullptr);
}

TEST(Modules, AServiceIsAwaitedAcrossTheClockWrap)
{
    static module_service service{.identifier = service_identifier('T', 'C')};
    service.use_count = 0;
    static const module_desc module{.service = &service};
    test::spawn("LATE", [] {
        proc_sleep(5000);
        plug_in(module);
    });
    EXPECT_EQ(plug_wait(service.identifier, 3000), nullptr);
    EXPECT_EQ(plug_wait(service.identifier, 3000), &service);
    EXPECT_EQ(plug_wait(service_identifier('I', 'P'), 0), nullptr);
    EXPECT_EQ(service.use_count, 1);
}

TEST(Modules, AWaitForAServiceEndsWhenTheNodeIsReset)
{
    static module_service unset{};
    static module_service* found = nullptr;
    found = &unset;
    test::spawn("WAITER", [] { found = plug_wait(service_identifier('N', 'O'), 60'000); });
    test::settle();

    EXPECT_EQ(proc_reset(100), 0U);
    EXPECT_EQ(found, nullptr);
}

} // namespace
} // namespace kelo
