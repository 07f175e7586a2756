#include "ax25/call_list.h"
#include "ax25/tnc_config.h"
#include "command/module.h"
#include "tests/unit/session/air_fixture.h"

namespace kelo {
namespace {

calllist only(std::string_view call)
{
    return {'+', {ax25_aton(call)}};
}

bool is_call(const ax25_addr& address, std::string_view call)
{
    return ax25_cmp(address, ax25_aton(call));
}

struct ConnectRequests : AirFixture {
    static inline pcb router;
    static inline l7_handle channel;

    ConnectRequests()
    {
        channel = {};
        proc_start(router, "Trash", [] { proc_sleep(3'600'000); }, max_stack_request);
        netrom_hooks.router_process = [] { return &router; };
        netrom_hooks.connect_via = [](user_session& session) {
            l7_accept(session.handle);
            user_printf("relay");
            user_getc();
        };
        terminal_hooks.is_termcall = [](const ax25_addr& call) { return is_call(call, "TERM"); };
        terminal_hooks.term_find_channel = [](const ax25_addr&) { return channel.is_free() ? &channel : nullptr; };
    }

    static const pcb* owner_of(std::string_view remote) { return l2_findlink(ax25_aton(remote), l2_mycall())->owner; }
};

TEST_F(ConnectRequests, AUserGetsThePromptAndOthersNoAnswer)
{
    EXPECT_EQ(hear(2, "USER>N0NODE,D1*", "SABM+"), formatted("2 N0NODE>USER,D1 UA;2 N0NODE>USER,D1 I %s;", greeting));
    EXPECT_EQ(hear(2, "EARLY>N0NODE,D1", "SABM+"), "");
    EXPECT_EQ(hear(2, "USER>OTHER", "SABM+"), "");
    EXPECT_EQ(user_count(), 1U);
}

TEST_F(ConnectRequests, NodesAndPartnersGetARouterLinkUnlessTheyAreLocals)
{
    netrom_hooks.is_node = [](const ax25_addr& call) { return is_call(call, "NODE") || is_call(call, "LOCAL"); };
    flexnet_hooks.fl_islocal = [](const ax25_addr& call) { return is_call(call, "LOCAL"); };
    flexnet_hooks.fl_ispartner = [](const ax25_addr&, int port) { return port == 3; };

    EXPECT_EQ(hear(0, "NODE>N0NODE", "SABM+"), "0 N0NODE>NODE UA;");
    EXPECT_EQ(hear(3, "FLEX>N0NODE", "SABM+"), "3 N0NODE>FLEX UA;");
    hear(0, "LOCAL>N0NODE", "SABM+");
    EXPECT_EQ(owner_of("NODE"), &router);
    EXPECT_EQ(owner_of("FLEX"), &router);
    EXPECT_EQ(owner_of("LOCAL")->name, "LOCAL");
    EXPECT_EQ(user_count(), 1U);
}

TEST_F(ConnectRequests, ThroughTheNodeTheyEndHereAndAreAnsweredByTheirService)
{
    flexnet_hooks.fl_isproxy = [](const ax25_addr& call) { return is_call(call, "PROXY"); };

    EXPECT_EQ(hear(0, "A>FAR,N0NODE", "SABM+"), "0 FAR>A,N0NODE* UA;0 FAR>A,N0NODE* I relay;");
    EXPECT_EQ(hear(0, "B>PROXY", "SABM+"), "0 PROXY>B UA;0 PROXY>B I relay;");
    EXPECT_TRUE(hear(0, "C>TERM,N0NODE,D1", "SABM+").ends_with("I relay;"));
    EXPECT_TRUE(channel.is_free());

    EXPECT_EQ(hear(0, "D>TERM,N0NODE", "SABM+"), "0 TERM>D,N0NODE* UA;");
    EXPECT_EQ(l7_printpeer(channel), "D N0NODE");
    EXPECT_EQ(hear(0, "E>TERM,N0NODE", "SABM+"), "0 TERM>E,N0NODE* DM;");
}

TEST_F(ConnectRequests, ABarredStationGetsNothingThroughTheNodeEither)
{
    connect_list = only("GOOD");
    EXPECT_EQ(hear(0, "BAD>FAR,N0NODE", "SABM+"), "");
    EXPECT_EQ(hear(0, "BAD>TERM,N0NODE", "SABM+"), "");
    EXPECT_EQ(hear(0, "GOOD>FAR,N0NODE", "SABM-"), "");
    EXPECT_EQ(l7_used(), 0U);
    EXPECT_NE(hear(0, "GOOD>FAR,N0NODE", "SABM+"), "");
}

TEST_F(ConnectRequests, AModuleMayClaimTheConnection)
{
    static module_ops operations{.connect = [](const ax25_addr& call, int port,
                                               char layer) { return is_call(call, "A") && port == 1 && layer == 'L'; },
                                 .session = [](user_session&) { user_printf("claimed"); }};
    static const module_desc module{.operations = &operations};
    const PluggedModule plugged(module);

    EXPECT_EQ(hear(1, "A>N0NODE", "SABM+"), "1 N0NODE>A UA;1 N0NODE>A I claimed;");
    EXPECT_TRUE(hear(1, "B>N0NODE", "SABM+").ends_with("=>;"));
}

TEST_F(ConnectRequests, AreTurnedAwayWithoutBuffersLinksOrHandles)
{
    bufqueue hoard;
    while (buf_avail() > 33)
        qwrite(hoard, getbuf());
    EXPECT_EQ(hear(0, "A>N0NODE", "SABM+"), "0 N0NODE>A DM;");
    qclear(hoard);

    while (l7_handle* handle = l7_alloc())
        l7_claim(*handle);
    for (std::size_t n = 1; n < l2_links().size(); ++n)
        EXPECT_EQ(hear(0, formatted("S%d>N0NODE", n), "SABM+"), formatted("0 N0NODE>S%d UA;0 N0NODE>S%d DISC;", n, n));
    EXPECT_EQ(owner_of("S1"), &router);
    EXPECT_EQ(hear(0, "B>N0NODE", "SABM+"), "0 N0NODE>B DM;");
}

TEST_F(ConnectRequests, ASessionEndsWhenARouterTakesItsLinkOver)
{
    hear(0, "USER>N0NODE", "SABM+");
    l2link* link = l2_findlink(ax25_aton("USER"), l2_mycall()).get();
    proc_trigger(std::exchange(link->owner, &router));

    EXPECT_EQ(answers(), "");
    EXPECT_EQ(user_count() + l7_used(), 0U);
    EXPECT_EQ(link->state, LinkState::connected);
}

using Digipeater = AirFixture;

TEST_F(Digipeater, RepeatsOnlyFramesThatNeedNoLink)
{
    EXPECT_EQ(hear(0, "A>B,D1*,N0NODE,D2", "UI^:hi"), "0 A>B,D1*,N0NODE*,D2 UI hi;");
    EXPECT_EQ(hear(0, "A>B,N0NODE", "UA-"), "0 A>B,N0NODE* UA;");
    EXPECT_EQ(hear(0, "A>B,N0NODE", "DM-"), "0 A>B,N0NODE* DM;");
    EXPECT_EQ(hear(0, "A>B,N0NODE", "DISC+"), "0 B>A,N0NODE* DM;");
    EXPECT_EQ(hear(0, "A>B,D1,N0NODE", "UI^:not yet"), "");

    digipeat_list = only("C");
    EXPECT_EQ(hear(0, "A>B,N0NODE", "UI^:barred"), "");
}

TEST_F(Digipeater, TheOptionChoosesThePort)
{
    hear(3, "HEARD>CQ", "UI^");
    struct Case {
        int option;
        int port;
        const char* path;
        const char* goes_out_on;
    };
    for (const Case& c :
         {Case{0, 1, "A>B,N0NODE", ""}, Case{1, 1, "A>B,N0NODE", "1"}, Case{1, 1, "A>HEARD,N0NODE", "3"},
          Case{1, 1, "A>B,N0NODE,HEARD", "3"}, Case{1, 1, "A>HEARD,N0NODE,D2", "1"}, Case{2, 0, "A>B,N0NODE", "0"},
          Case{2, 1, "A>B,N0NODE", "2"}, Case{2, 2, "A>B,N0NODE", "1"}, Case{3, 1, "A>HEARD,N0NODE", "1"}}) {
        tnc_options.digipeating = c.option;
        EXPECT_EQ(hear(c.port, c.path, "UI^").substr(0, 1), c.goes_out_on) << c.option << ' ' << c.path;
    }
}

TEST_F(Digipeater, FlexnetMayLengthenThePathOfTheLongestFrame)
{
    flexnet_hooks.fl_digiport = [](ax25_path& path) {
        path.add_digi(ax25_aton("FLEX"));
        return std::optional(2);
    };
    const std::string text(256, 'x');
    EXPECT_EQ(hear(0, "A>B,1*,2*,3*,4*,5*,6*,N0NODE", "UI^:" + text),
              "2 A>B,1*,2*,3*,4*,5*,6*,N0NODE*,FLEX UI " + text + ";");
}

} // namespace
} // namespace kelo
