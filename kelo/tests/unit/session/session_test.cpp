#include "ax25/tnc_config.h"
#include "command/module.h"
#include "command/node_config.h"
#include "runtime/log.h"
#include "tests/support/radio.h"
#include "tests/unit/session/session_fixture.h"

#include <deque>

namespace kelo {
namespace {

using Session = SessionFixture;

TEST_F(Session, IsGreetedServedAndDisconnected)
{
    FakeConnection user("N0USR-7");
    enter(user);
    EXPECT_EQ(user.owner->name, "N0USR");

    user.send("qu");
    user.send("");
    user.indicate(Indication::reset_by_remote);
    EXPECT_EQ(user.command("it"), "\r73!\r");
    EXPECT_EQ(user.disconnects, 1U);
    expect_everything_returned();
}

TEST_F(Session, SiteTextsOfThePortComeBeforeTheCommonOnes)
{
    test::write_file("C.TXT", "common\n");
    test::write_file("C3.TXT", "hello %c\n");
    test::write_file("D.TXT", "bye\n");
    node_config.prompt = "\\r%C de %Y%";
    mailbox_hooks.mbx_index_count = [](std::string_view name) { return name == "N0ONE" ? 1U : 2U; };

    FakeConnection on_three("N0ONE-1"), elsewhere("N0TWO"), forged("N0*");
    on_three.port = 3;
    for (FakeConnection* user : {&on_three, &elsewhere, &forged})
        user->connect();
    EXPECT_EQ(on_three.take_output(), "hello N0ONE-1\r\rYou have mail. Type 'bbs'.\r\r\rN0ONE de N0NODE%");
    EXPECT_EQ(elsewhere.take_output(), "common\r\rYou have 2 mails. Type 'bbs'.\r\r\rN0TWO de N0NODE%");
    EXPECT_EQ(forged.take_output(), "common\r\rN0* de N0NODE%");
    EXPECT_EQ(on_three.command("q"), "\rbye\r");
}

TEST_F(Session, EndsAtTheLineAfterFiveBadOnes)
{
    FakeConnection user;
    enter(user);
    user.send("x\rx\rx\rx\r\rx\rx\rx\rx\r");
    user.take_output();

    EXPECT_EQ(user.command("x"), "\r'x' is no command\r=>");
    EXPECT_EQ(user.command("user"), "73!\r");
    expect_everything_returned();
}

TEST_F(Session, OutputIsPackedIntoFramesAndWaitsForTheConnection)
{
    mailbox_hooks.paclen = [] { return 10U; };
    FakeConnection user, other("N0OTH");
    enter(user);
    action = [] { user_printf("0123456789abcdefghi\nj"); };

    user.stalled = true;
    user.send("do\r");
    EXPECT_TRUE(user.frames.empty());
    enter(other);

    user.stalled = false;
    proc_trigger(user.owner);
    test::settle();
    EXPECT_EQ(user.frames, (std::vector<std::string>{"\r012345678", "9abcdefghi", "\rj=>"}));
}

TEST_F(Session, EndsWhenTheNodeIsResetWhileItsOutputWaitsForTheConnection)
{
    FakeConnection user;
    enter(user);
    action = [] { user_printf("never taken\n"); };
    user.stalled = true;
    user.send("do\r");

    EXPECT_EQ(proc_reset(100), 0U);
}

TEST_F(Session, OutputLeavesTheBuffersInWhichAcknowledgementsArrive)
{
    constexpr unsigned enough_for_every_driver = 50;
    FakeConnection user;
    enter(user);
    {
        const test::Shortage shortage(enough_for_every_driver);
        EXPECT_EQ(user.command(""), "");
    }
    test::settle();
    EXPECT_EQ(user.take_output(), "\r=>");
}

TEST_F(Session, TimesOutOnlyAfterTheWholeLimitWithoutInput)
{
    constexpr std::uint32_t minute = 60'000;
    tnc_options.timeout = 10;
    FakeConnection user;
    enter(user);
    for (int i = 0; i < 2; ++i) {
        test::advance_clock(9 * minute);
        test::run_for(5000);
        EXPECT_EQ(user.command(""), "\r=>");
    }

    test::advance_clock(10 * minute);
    test::run_for(5000);
    EXPECT_EQ(user.take_output(), "\rTIMEOUT\r73!\r");
    expect_everything_returned();
}

TEST_F(Session, OnlyEndIndicationsEndIt)
{
    for (const Indication end :
         {Indication::busy, Indication::disconnected, Indication::link_failure, Indication::frame_reject_received}) {
        FakeConnection user;
        enter(user);
        user.indicate(Indication::frame_reject_sent);
        EXPECT_EQ(l7_used(), 1U);

        user.indicate(end);
        EXPECT_EQ(user.take_output(), "");
        EXPECT_EQ(user.disconnects, 0U);
        expect_everything_returned();
    }
}

TEST_F(Session, RunsNoServiceWhenTheConnectionEndsBeforeItStands)
{
    FakeConnection user;
    ASSERT_TRUE(l7_newuser(&user, FakeConnection::methods, service_commands));
    user.indicate(Indication::link_failure);

    EXPECT_EQ(user.take_output(), "");
    expect_everything_returned();
}

TEST_F(Session, AnEndedHandleIsLeftAloneOnceItServesSomebodyElse)
{
    FakeConnection first, second("N0TWO");
    enter(first);
    l7_handle* handle = user_in_slot(0)->handle;
    while (l7_handle* other = l7_alloc())
        l7_claim(*other);
    action = [] {
        while (user_getc() != end_of_input) {
        }
        proc_sleep(100);
    };
    first.send("do\r");
    first.indicate(Indication::disconnected);

    enter(second);
    ASSERT_EQ(user_in_slot(1)->handle, handle);
    test::run_for(2000);
    EXPECT_EQ(user_count(), 1U);
    EXPECT_EQ(second.disconnects, 0U);
    EXPECT_EQ(second.command(""), "\r=>");
}

TEST_F(Session, TheCollectorSleepsWhileNothingIsGivenUp)
{
    FakeConnection user;
    enter(user);
    test::run_for(1000);
    const unsigned asked = user.owner_asked;
    test::run_for(60'000);
    EXPECT_EQ(user.owner_asked, asked);
    user.indicate(Indication::disconnected);
}

TEST_F(Session, AFullUserTableDisconnectsTheNext)
{
    std::deque<FakeConnection> users(5);
    for (FakeConnection& user : users)
        EXPECT_TRUE(user.connect());

    EXPECT_EQ(users[3].take_output(), greeting);
    EXPECT_EQ(users[4].take_output(), "");
    EXPECT_EQ(users[4].disconnects, 1U);
    EXPECT_NE(test::logged().find("no memory for new user"), std::string::npos);
    EXPECT_EQ(user_count_call(ax25_aton("N0USR-3")), 4U);
    for (int i = 0; i < 4; ++i)
        users[i].indicate(Indication::disconnected);
    expect_everything_returned();
}

struct OneStack : SessionFixture {
    OneStack() : SessionFixture(4, 1) {}
};

TEST_F(OneStack, TheNextConnectionIsRefusedWithoutWaiting)
{
    FakeConnection first, second;
    enter(first);
    EXPECT_FALSE(second.connect());
    first.command("quit");
    expect_everything_returned();
}

TEST_F(Session, AModuleServesItsConnectionsAndNobodyElseDoes)
{
    static module_ops operations{.session = [](user_session& user) { user_print(user.activity); }, .name = "www"};
    static const module_desc module{.operations = &operations, .number = 8};
    FakeConnection served, too_late, unknown;
    {
        const PluggedModule plugged(module);
        served.connect(operations.service);
    }
    too_late.connect(operations.service);
    unknown.connect(9);

    EXPECT_EQ(served.take_output(), "www");
    EXPECT_EQ(too_late.take_output(), "");
    EXPECT_EQ(too_late.disconnects, 1U);
    EXPECT_EQ(unknown.take_output(), greeting);
    EXPECT_NE(test::logged().find("Unknown service 9"), std::string::npos);
}

TEST_F(Session, ATerminalChannelTakesTheConnectionOver)
{
    static l7_handle channel;
    terminal_hooks.term_find_channel = [](const ax25_addr&) { return channel.is_free() ? &channel : nullptr; };
    FakeConnection first, second;

    first.connect(service_terminal);
    EXPECT_TRUE(first.accepted);
    EXPECT_EQ(first.disconnects, 0U);
    EXPECT_EQ(channel.object, &first);
    EXPECT_EQ(l7_used(), 1U);

    second.connect(service_terminal);
    test::run_for(600);
    EXPECT_TRUE(second.refused);

    first.indicate(Indication::disconnected);
    freebuf(l7_recv(channel));
    expect_everything_returned();
}

TEST_F(Session, TheConnectTextAnswersInTheOperatorsPlace)
{
    static l7_handle channel;
    terminal_hooks.term_find_channel = [](const ax25_addr&) { return &channel; };
    tnc_options.connect_text = "out";
    for (const int mode : {1, 2}) {
        tnc_options.connect_text_mode = mode;
        FakeConnection user;
        user.connect(service_terminal);

        EXPECT_TRUE(user.accepted);
        EXPECT_EQ(user.take_output(), "out\r\r");
        EXPECT_TRUE(channel.is_free());
        expect_everything_returned();
    }
}

TEST_F(Session, RawLinesEndWithTheFrame)
{
    FakeConnection user;
    enter(user);
    action = [] {
        while (const auto line = user_getline_buf())
            user_printf("[%s]", *line);
    };
    user.send("do\rone\rtw");
    user.send("o\b\r");
    EXPECT_EQ(user.take_output(), "\r[one\r][tw][o\b\r]");
}

TEST_F(Session, NullSwallowsWhatIsWaiting)
{
    FakeConnection user;
    enter(user);
    EXPECT_EQ(user.command("null\ruser"), "\rSend!\r#OK#\r73!\r");
    expect_everything_returned();
}

TEST_F(Session, LogShowsTheChosenProcessesUntilSomethingIsTyped)
{
    FakeConnection all("N0ALL"), with("N0WITH"), without("N0WOUT");
    for (FakeConnection* user : {&all, &with, &without})
        enter(*user);
    EXPECT_EQ(all.command("log"), "\rLog-Messages\r\r");
    with.command("log +l4 x");
    without.command("log - L4");

    test::spawn("L4", [] { netlog("one"); });
    test::settle();
    for (int i = 0; i < 30; ++i)
        netlog("two");
    test::settle();

    EXPECT_EQ(with.take_output(), "L4      :one\r");
    EXPECT_EQ(without.take_output().size(), 30 * std::string_view("TEST    :two\r").size());
    EXPECT_TRUE(all.take_output().starts_with("L4      :one\rTEST    :two\r"));
    EXPECT_EQ(all.command("log 5%s"), "\rLog-Messages ended.\r\r=>\rMSG logged\r=>");
    EXPECT_TRUE(test::logged().ends_with("N0ALL   :5%s\n"));

    for (FakeConnection* user : {&all, &with, &without})
        user->indicate(Indication::disconnected);
    expect_everything_returned();
}

TEST_F(Session, UserListShowsTheOnwardConnection)
{
    FakeConnection first("N0ONE-1"), second("N0TWO"), onward("N0FAR");
    enter(first);
    enter(second);
    l7_handle* handle = l7_alloc();
    l7_claim(*handle);
    *handle = {&FakeConnection::methods, &onward};
    l7_setowner(handle, second.owner);

    const std::string header = "\r p user      via            lst srv lst  p to\r";
    const std::string first_line = " N:N0ONE-1                  <-> con\r";
    EXPECT_EQ(first.command("u"), header + first_line + " N:N0TWO                    <-> con <->  N:N0FAR\r=>");
    EXPECT_EQ(first.command("u n0one"), header + first_line + "=>");
}

} // namespace
} // namespace kelo
