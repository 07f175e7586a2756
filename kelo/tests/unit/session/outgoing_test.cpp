#include "session/outgoing.h"

#include "ax25/link_table.h"
#include "runtime/log.h"
#include "runtime/text.h"
#include "tests/unit/session/session_fixture.h"

#include <deque>

namespace kelo {
namespace {

// Stands in for NetROM. AX.25 has no port here, so a connect that goes there fails.
struct Outgoing : SessionFixture {
    static inline std::deque<FakeConnection> circuits;
    static inline l7_methods netrom = FakeConnection::methods;
    static inline int flexnet_time = flexnet_unknown;
    static inline std::optional<int> quality = 255;

    Outgoing() : SessionFixture(10)
    {
        circuits.clear();
        flexnet_time = flexnet_unknown;
        quality = 255;
        netrom = FakeConnection::methods;
        netrom.connect = [](const ConnectRequest& request) -> void* {
            task_switch();
            circuits.emplace_back(ax25_ntoa(request.target)).owner = request.owner;
            return &circuits.back();
        };
        netrom_hooks.methods = &netrom;
        netrom_hooks.route_quality = [](const ax25_addr&) { return quality; };
        flexnet_hooks.fdest_time = [](const ax25_addr&) { return flexnet_time; };
    }

    // The sessions on them end while they are still there.
    ~Outgoing() override { circuits.clear(); }

    static l7_handle* open(std::string_view words, l7_handle* handle = nullptr)
    {
        return l7_connect(handle, nullptr, nullptr, ax25_aton("N0USR"), l2_mycall(), argwords(words, 10));
    }
};

TEST_F(Outgoing, TheBetterRouteChoosesTheLayer)
{
    struct Case {
        int time;
        std::optional<int> quality;
        bool by_netrom;
    };
    for (const Case& c : {Case{20000, {}, false}, Case{20000, 1, true}, Case{5001, 39, true}, Case{5000, 39, false},
                          Case{5000, 40, true}, Case{600, 119, false}, Case{600, 120, true}, Case{0, 220, false},
                          Case{0, 221, true}, Case{100, {}, false}}) {
        flexnet_time = c.time;
        quality = c.quality;
        EXPECT_EQ(open("N0FAR") != nullptr, c.by_netrom) << c.time << " against " << c.quality.value_or(-1);
    }
    EXPECT_EQ(l7_used(), circuits.size());
}

TEST_F(Outgoing, TheNodeAndItsTerminalAreReachedThroughNetrom)
{
    quality.reset();
    terminal_hooks.is_termcall = [](const ax25_addr& call) { return ax25_cmp(call, ax25_aton("TERM")); };
    EXPECT_TRUE(open("N0NODE"));
    EXPECT_TRUE(open("TERM"));
    EXPECT_FALSE(open("N0NODE-1"));
}

TEST_F(Outgoing, TheFirstWordIsAPortAndCallAnAliasOrACall)
{
    netrom_hooks.call_of_alias = [](std::string_view alias) {
        return alias == "HILL" ? std::optional(ax25_aton("N0HILL-2")) : std::nullopt;
    };
    const std::pair<const char*, const char*> cases[] = {
        {"HILL", "N0HILL-2"}, {"HILL v N0DIGI", "HILL"}, {"24:AB", "24:AB"}, {"-5:AB", "-5"}, {"1X:AB", "1X:AB"}};
    for (const auto& [words, target] : cases)
        EXPECT_EQ(formatted("%a", l7_peer(open(words))), target) << words;
    EXPECT_FALSE(open("23:N0FAR"));
    EXPECT_FALSE(open(""));
}

TEST_F(Outgoing, IsRefusedToBarredStationsAndBeyondThePool)
{
    mailbox_hooks.may_connect = [](const ax25_addr&) { return false; };
    EXPECT_FALSE(open("N0FAR"));
    mailbox_hooks = {};
    EXPECT_EQ(test::logged(), "");

    l7_handle channel;
    EXPECT_EQ(open("N0FAR", &channel), &channel);
    EXPECT_FALSE(open("N0FAR", &channel));
    while (open("N0FAR")) {
    }
    EXPECT_EQ(circuits.size(), 18U);
    netlog_reset();
    open("N0FAR");
    EXPECT_TRUE(test::logged().ends_with("No more L7SAPs (18)\n"));
}

TEST_F(Outgoing, KeepsItsHandleWhileTheLayerWaits)
{
    while (l7_avail() > 1)
        open("N0FAR");
    FakeConnection intruder;
    test::spawn("HDLC", [&] { EXPECT_FALSE(l7_newuser(&intruder, FakeConnection::methods, service_commands)); });

    l7_handle* handle = open("N0LAST");
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->object, &circuits.back());
}

TEST_F(Outgoing, AClosedConnectionIsReadToItsEnd)
{
    l7_handle* handle = open("N0FAR");
    circuits.back().send("never read");
    l7_close(handle);
    expect_everything_returned();
}

TEST_F(Outgoing, ANullHandleEndsTheProgramWithAFailure)
{
    EXPECT_EXIT(l7_printpeer(nullptr), testing::ExitedWithCode(1), "");
    EXPECT_NE(test::logged().find("outgoing_test.cpp ("), std::string::npos);
}

} // namespace
} // namespace kelo
