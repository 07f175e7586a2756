#include "terminal/host_mode.h"

#include "ax25/frame.h"
#include "main/startup.h"
#include "runtime/broadcast_queue.h"
#include "runtime/console.h"
#include "tests/unit/terminal/terminal_fixture.h"

#include <deque>

namespace kelo::test {
namespace {

class HostProgram : public TerminalTest {
protected:
    HostProgram() { EXPECT_EQ(command("JHOST1"), ""); }

    std::string poll() { return host_command(255, "G"); }

    // A station that calls the operator, sends five lines and hangs up.
    void call_and_hang_up(FakePeer& station) const
    {
        station.connect_to(terminal_call);
        station.indicate(Indication::connected);
        for (const char* text : {"1\r", "2\r", "3\r", "4\r", "5\r"})
            station.send(text);
        station.indicate(Indication::disconnected);
        settle();
    }

    // What the host program reads of every channel: C for a connect notice, D for an end notice, and the digit of each
    // line, channel by channel.
    std::string fetch_all()
    {
        std::string fetched;
        for (uint8_t channel = 1; channel < term_state.channels.size(); ++channel)
            for (std::string answer; (answer = host_command(channel, "G")) != ok;)
                fetched += answer.starts_with('\7') ? answer[2] : answer.find("DISCONNECTED") == 5 ? 'D' : 'C';
        return fetched;
    }

    static void monitor(std::string_view source, ControlCode code, std::string_view rest = "")
    {
        buffer* frame = getbuf();
        ByteWriter out(frame->data);
        out.claim(write_frame_head(frame->data, {.dest = ax25_aton("CQ"), .source = ax25_aton(source)}, code));
        out.text(rest);
        frame->length = out.size() + check_bytes_size;
        l2_classify(*frame);
        mon_put(frame);
    }
};

TEST_F(HostProgram, PollsAndFetchesWhatAChannelHasReceived)
{
    EXPECT_EQ(poll(), text(""));
    EXPECT_EQ(host_command(1, "L"), text("0 0 0 0 0 0"));
    peer.connect_to(terminal_call);
    peer.indicate(Indication::connected);
    peer.send("a\r");
    peer.send("");
    EXPECT_EQ(poll(), text("\2"));
    EXPECT_EQ(host_command(1, "L"), text("0 3 1 2 3 4"));
    EXPECT_EQ(host_command(1, "G"), "\3(1) CONNECTED to N0DX\0"s);
    EXPECT_EQ(host_command(1, "G"), "\7\1a\r");
    EXPECT_EQ(host_command(1, "G"), "\7\0 "s);
    EXPECT_EQ(host_command(1, "G"), ok);
    EXPECT_EQ(poll(), text(""));
}

TEST_F(HostProgram, CountsWhatAnEndedConnectionLeftOnItsChannel)
{
    peer.connect_to(terminal_call);
    peer.indicate(Indication::connected);
    peer.send("a\r");
    peer.indicate(Indication::disconnected);
    EXPECT_EQ(poll(), text("\2"));
    EXPECT_EQ(host_command(1, "L"), text("0 3 0 0 0 0"));
    EXPECT_EQ(host_command(1, "G"), "\3(1) CONNECTED to N0DX\0"s);
    EXPECT_EQ(host_command(1, "L"), text("0 2 0 0 0 0"));
    EXPECT_EQ(host_command(1, "G"), "\7\1a\r");
    EXPECT_EQ(host_command(1, "G"), "\3(1) DISCONNECTED fm N0DX\0"s);
    EXPECT_EQ(host_command(1, "L"), text("0 0 0 0 0 0"));
}

// Callers who hang up while no host program reads leave each channel no more than its room; once every channel is
// full the next one is refused, as by a busy TNC. The host program learns of every connection that was taken, and of
// its end, and then the channels take callers again.
TEST_F(HostProgram, KeepsWhatUnreadCallersLeaveWithinTheRoomOfTheChannels)
{
    constexpr unsigned room_of_a_channel = 20;
    std::deque<FakePeer> callers;
    for (int caller = 0; caller < 60 && term_find_channel(terminal_call); ++caller)
        call_and_hang_up(callers.emplace_back());
    EXPECT_LE(buf_total() - buf_avail(), (term_state.channels.size() - 1) * room_of_a_channel);
    EXPECT_EQ(term_find_channel(terminal_call), nullptr) << "every channel is full";

    const std::string fetched = fetch_all();
    EXPECT_THAT(fetched, testing::MatchesRegex("(C[1-4]*5D)+")) << "each connect, its last lines and its end";
    EXPECT_EQ(std::ranges::count(fetched, 'C'), callers.size());
    EXPECT_NE(term_find_channel(terminal_call), nullptr);
}

// A host program that polls only every few seconds misses nothing of a few callers who came and went meanwhile: a
// caller is put behind what others left only where all fits, or where the least is held.
TEST_F(HostProgram, GetsAllThatAFewCallersLeftBeforeItsNextPoll)
{
    const size_t channels_for_callers = term_state.channels.size() - 1;
    std::deque<FakePeer> callers(channels_for_callers + 2);
    for (FakePeer& station : callers)
        call_and_hang_up(station);
    const std::string fetched = fetch_all();
    std::string every_line;
    for (size_t caller = 0; caller < callers.size(); ++caller)
        every_line += "C12345D";
    EXPECT_EQ(fetched, every_line);
}

TEST_F(HostProgram, StaysInStepWhenAFrameIsRefused)
{
    peer.connect_to(terminal_call);
    peer.accepts = false;
    EXPECT_EQ(host(1, 0, "\1\1\1"), error("TNC BUSY - LINE IGNORED"));
    EXPECT_EQ(host(2, 0, "dropped"), ok);
    EXPECT_EQ(host(5, 1, "QUIT"), error("INVALID CHANNEL NUMBER"));
    EXPECT_EQ(host(255, 0, std::string(256, '\0')), error("INVALID CHANNEL NUMBER"));
    EXPECT_EQ(host_command(1, "x9\0y"s), error("INVALID VALUE: 9"));
    EXPECT_EQ(host_command(1, " "), ok);
}

TEST_F(HostProgram, GetsMonitoredFramesAsHeaderAndInformation)
{
    EXPECT_EQ(host_command(0, "M U - N0BAD"), ok);
    monitor("N0DX", code_ui, "\xF0hi");
    monitor("N0BAD", code_ui, "\xF0no");
    monitor("N0DX", code_sabm);
    EXPECT_EQ(host_command(0, "L"), text("0 3"));
    EXPECT_EQ(host_command(0, "G"), "\5fm N0DX to CQ ctl UI^ pid F0\0"s);
    EXPECT_EQ(host_command(0, "G"), "\6\1hi");
    EXPECT_EQ(poll(), text("\1"));
    EXPECT_EQ(host_command(0, "G"), ok);
    EXPECT_EQ(host_command(0, "M S"), ok);
    EXPECT_EQ(host_command(0, "G"), "\4fm N0DX to CQ ctl SABM+\0"s);
    EXPECT_EQ(poll(), text(""));
}

TEST_F(HostProgram, GetsALongMessageInPieces)
{
    host_command(0, "M U");
    mprintf("%s", std::string(300, 'x'));
    EXPECT_EQ(host_command(0, "G"), "\7\xFF" + std::string(256, 'x'));
    EXPECT_EQ(poll(), text("\1"));
    EXPECT_EQ(host_command(0, "G"), "\7\x2B" + std::string(44, 'x'));
}

TEST_F(HostProgram, IsToldOnceWhichChannelToAskInModeTwo)
{
    host_command(3, "I N0OP");
    host_command(0, "M U");
    peer.connect_to(ax25_aton("N0OP"));
    EXPECT_EQ(host_command(0, "JHOST 2"), ok);
    mprintf("m");
    peer.send("p");
    EXPECT_EQ(line.type(), "\3\x08");
    EXPECT_EQ(line.type(), "");
    EXPECT_EQ(host_command(3, "G"), "\7\0p\0\x08"s);
    EXPECT_EQ(host_command(0, "G"), "\7\0m"s);
    EXPECT_EQ(host_command(0, "JHOST"), text("2"));
}

TEST_F(HostProgram, LosesTheHostModeAfterSevenBadHeadersInARow)
{
    const std::string bad_headers(6 * 3, 'x');
    EXPECT_EQ(line.type(bad_headers), "");
    EXPECT_EQ(poll(), text(""));
    EXPECT_EQ(line.type(bad_headers + "xxx" + "\0\1\0"s), "");
    EXPECT_EQ(command("JHOST"), "* 0 *\r\n");

    command("jhost 1");
    EXPECT_EQ(host_command(0, "JHOST0"), ok);
    EXPECT_EQ(command("JHOST 3"), "* INVALID VALUE: 3 *\a\r\n");
}

// A host program on a node that was reset while another one was at work: what an ended connection left on a channel,
// six bad headers in a row, the information of a monitored frame whose header was fetched, and the settings of the one
// before are not passed on.
TEST(HostProgramAfterAReset, FindsNothingOfTheOneBefore)
{
    struct Session : HostProgram {
        using HostProgram::greeting;
        using HostProgram::host_command;
        using HostProgram::line;
        using HostProgram::monitor;
        using HostProgram::peer;
        using HostProgram::poll;
        using HostProgram::text;
        void TestBody() override {}
    };
    {
        Session before;
        EXPECT_EQ(before.host_command(1, "T 500"), "\0"s);
        before.host_command(0, "M U");
        Session::monitor("N0DX", code_ui, "\xF0hi");
        EXPECT_EQ(before.host_command(0, "G"), "\5fm N0DX to CQ ctl UI^ pid F0\0"s);
        before.peer.connect_to(ax25_aton("TERM"));
        before.peer.indicate(Indication::connected);
        before.peer.send("a\r");
        before.peer.indicate(Indication::disconnected);
        EXPECT_EQ(before.host_command(1, "L"), Session::text("0 3 0 0 0 0"));
        EXPECT_EQ(before.line.type(std::string(6 * 3, 'x')), "");
        node_reset();
    }
    Session after;
    EXPECT_THAT(after.greeting, testing::Not(testing::HasSubstr("hi"))) << "no frame of the one before is shown";
    EXPECT_EQ(after.line.type("xxx"), "");
    EXPECT_EQ(after.poll(), Session::text("")) << "one bad header does not end the host mode";
    EXPECT_EQ(after.host_command(1, "T"), Session::text("250"));
    EXPECT_EQ(after.host_command(1, "L"), Session::text("0 0 0 0 0 0"));
    after.host_command(0, "M U");
    EXPECT_EQ(after.host_command(0, "G"), "\0"s) << "nothing is left to fetch";
}

} // namespace
} // namespace kelo::test
