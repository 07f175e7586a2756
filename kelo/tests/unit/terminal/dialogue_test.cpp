#include "terminal/terminal.h"

#include "main/startup.h"
#include "port/hooks.h"
#include "runtime/log.h"
#include "terminal/slip.h"
#include "tests/support/fake_user.h"
#include "tests/support/file_size_limit.h"
#include "tests/unit/terminal/terminal_fixture.h"

#include <filesystem>

namespace kelo::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Dialogue = TerminalTest;

TEST_F(Dialogue, GreetsAndEndsWithQuit)
{
    EXPECT_THAT(greeting, HasSubstr("********** FastRadioORVA *********\r\n"
                                    "* KELO Router Firmware         *\r\n"
                                    "* DAMA/VELOXAHOST  Version  1.39 *\r\n"
                                    "*    9 channel    8192 KByte RAM *\r\n"
                                    "**********************************\r\n\r\n"
                                    "\r\nNode: ######:NOCALL\r\n"));
    command("quit");
    EXPECT_FALSE(line.running());
}

TEST_F(Dialogue, EditsAndEchoesTypedLines)
{
    const struct {
        std::string typed;
        std::string echo;
        std::vector<std::string> sent;
    } cases[] = {
        {"ab\bc\r", "ab\b \bc\r\n", {"ac\r"}},
        {"a\x1b\x9b\x7f\x11\x12\n", "a^[^\xdb\b \b\b \b\r\n", {"a\x1b\n"}},
        {"a\b", "a\b \b", {}},
        {"a\x01\x15", "a^A\b \b\b \b\b \b", {}},
        {"\x1bV\x18", "* V\b \b\b\b \b", {}},
        {std::string(257, 'x') + "\r", std::string(256, 'x') + "\a\r\nx\r\n", {std::string(256, 'x'), "x\r"}},
        {"a\xc0\xc0", "a", {"a", ""}},
        {"\x1bQUIT\xc0z\r", "* QUITz\r\n", {"z\r"}},
        {"\x1b"
         "E0\ra\x01\b\r",
         "* E0\r\n",
         {"a\r"}},
    };
    peer.connect_to(terminal_call);
    for (const auto& [typed, echo, sent] : cases) {
        EXPECT_EQ(line.type(typed), echo);
        EXPECT_EQ(std::exchange(peer.frames, {}), sent);
    }
}

TEST_F(Dialogue, RefusesALineThatCannotBeSent)
{
    EXPECT_EQ(line.type("nobody listens\r"), "nobody listens\r\n");
    peer.connect_to(terminal_call);
    peer.accepts = false;
    EXPECT_EQ(line.type("a\r"), "a\r\n* TNC BUSY - LINE IGNORED *\a\r\n");

    peer.accepts = true;
    bufqueue held;
    while (buf_avail() > 10)
        qwrite(held, getbuf());
    EXPECT_EQ(line.type("b\r"), "b\r\n* TNC BUSY - LINE IGNORED *\a\r\n");
    qclear(held);
    EXPECT_THAT(peer.frames, IsEmpty());
}

TEST_F(Dialogue, ShowsTheCurrentChannelOnly)
{
    EXPECT_EQ(command("S2"), "* CHANNEL NOT CONNECTED *\r\n");
    peer.connect_to(terminal_call);
    peer.indicate(Indication::connected);
    peer.send("hello\r");
    EXPECT_EQ(line.type(), "");
    EXPECT_THAT(command("L"), testing::EndsWith("\r\n (1) N0DX\r\n"
                                                "       receive 2   send 1   unacked 2   retries 3  \r\n"
                                                "+(2) \r\n"));
    EXPECT_EQ(command("S 1"), "* N0DX *\r\n* (1) CONNECTED to N0DX *\r\n\ahello\r\n");

    for (const char* option : {"A0", "#mpm 1", "K1"})
        command(option);
    peer.send("bye\r");
    peer.indicate(Indication::disconnected);
    EXPECT_EQ(line.type(), "bye\r* (1) DISCONNECTED fm 2:N0DX - 09.09.01 01:46:40 *\r\n\a");
    EXPECT_EQ(command("D"), "* CHANNEL NOT CONNECTED *\a\r\n");
    EXPECT_EQ(command("G"), "* INVALID COMMAND: G *\a\r\n");
    EXPECT_EQ(command("S5"), "* INVALID VALUE: 5 *\a\r\n");
}

TEST_F(Dialogue, AnEndedConnectionLeavesItsChannelToTheNextCallerAndItsNoticeToTheOperator)
{
    command("S2");
    peer.connect_to(terminal_call);
    peer.send("bye\r");
    peer.indicate(Indication::disconnected);
    EXPECT_EQ(line.type(), "");

    FakePeer next;
    next.connect_to(terminal_call);
    EXPECT_EQ(term_state.channels[1].handle.object, &next);
    next.indicate(Indication::connected);
    EXPECT_EQ(command("S1"), "* N0DX *\r\nbye\r\n* (1) DISCONNECTED fm N0DX *\r\n\a* (1) CONNECTED to N0DX *\r\n\a");
}

// The operator learns that a setting or a call list was not saved, in the terminal's own way. A host program gets the
// one answer that it waits for.
TEST_F(Dialogue, TellsTheOperatorOfASettingThatCouldNotBeSaved)
{
    for (const auto& [typed, file] : {std::pair{"A0", "NET002.CFG"}, {"M - N0C", "MONITOR.LST"}}) {
        std::filesystem::create_directory(file);
        EXPECT_EQ(command(typed), "* "s + file + " not saved: Is a directory *\r\n") << typed;
        std::filesystem::remove(file);
        {
            const FileSizeLimit full_disk(0);
            EXPECT_THAT(command(typed), HasSubstr("* "s + file + " not saved: File too large *\r\n")) << typed;
        }
        EXPECT_EQ(command(typed), "") << typed << " once the file can be written";
    }
    command("JHOST1");
    std::filesystem::remove("NET002.CFG");
    std::filesystem::create_directory("NET002.CFG");
    EXPECT_EQ(host_command(0, "A0"), ok);
}

TEST_F(Dialogue, MonitorsOnlyWhenAskedAndNotInAConversation)
{
    netlog("unseen");
    EXPECT_EQ(command("M U"), "");
    netlog("seen");
    EXPECT_EQ(line.type(), "TEST    :seen\r\n");
    EXPECT_THAT(command("#help"), testing::EndsWith("Z        : xon/xoff flow control\r\n"));

    peer.connect_to(terminal_call);
    netlog("held back");
    EXPECT_EQ(line.type(), "");
    EXPECT_EQ(command("M UC"), "TEST    :held back\r\n");
}

TEST_F(Dialogue, TakesConnectsForTheCallsOfItsFreeChannels)
{
    const ax25_addr own = ax25_aton("N0OP-2");
    command("I N0OP-2");
    EXPECT_TRUE(is_termcall(own));
    EXPECT_FALSE(is_termcall(ax25_aton("N0OP")));
    EXPECT_EQ(term_find_channel(terminal_call), &term_state.channels[2].handle);
    peer.connect_to(own);
    EXPECT_EQ(term_find_channel(own), nullptr);
    tnc_options.termcon = 0;
    EXPECT_FALSE(is_termcall(own));
}

TEST_F(Dialogue, CanBeSwitchedOffAndOn)
{
    command("M U");
    FakeUser sysop("N0OP", true);
    cmd_term("0");
    settle();
    netlog("unseen");
    EXPECT_EQ(command("V"), "");
    cmd_term("");
    cmd_term("1");
    EXPECT_EQ(sysop.output, "Terminal is OFF\rTerminal is OFF\rTerminal is ON\r");
    EXPECT_EQ(line.type(), "* V\r\n* VELOXA 188 *\r\n");
    netlog("seen");
    EXPECT_EQ(line.type(), "TEST    :seen\r\n");
}

TEST_F(Dialogue, ReceivesSlipAndDropsWhatIsTooLongShortOrSlow)
{
    static std::vector<std::string> datagrams;
    datagrams.clear();
    port_hooks.slip_input = [](ByteView datagram, std::string_view) { datagrams.emplace_back(text_of(datagram)); };
    termslip_mtu = [] { return size_t{8}; };
    command("#slip 1");

    EXPECT_EQ(line.type("\xc0\xc0\xdb\xdc\xdb\xdd\xdbx\x1b\xc0"
                        "\xc0x\xc0"
                        "\xc0too long \x1bQUIT\r\xc0"
                        "\xc0just fit"),
              "");
    run_for(9'900);
    line.type("\xc0\xc0late");
    run_for(10'001);
    EXPECT_EQ(command("V"), "* VELOXA 188 *\r\n");
    EXPECT_THAT(datagrams, ElementsAre("\xc0\xdbx\x1b", "just fit"));
}

// A node that was reset while its terminal was switched off greets the operator as a fresh one does.
TEST(DialogueAfterAReset, TheTerminalIsOnAgain)
{
    struct Session : TerminalTest {
        using TerminalTest::command;
        using TerminalTest::greeting;
        void TestBody() override {}
    };
    {
        Session before;
        const FakeUser sysop("N0OP", true);
        cmd_term("0");
        settle();
        node_reset();
    }
    Session after;
    EXPECT_THAT(after.greeting, HasSubstr("* KELO Router Firmware "));
    EXPECT_EQ(after.command("V"), "* VELOXA 188 *\r\n");
}

} // namespace
} // namespace kelo::test
