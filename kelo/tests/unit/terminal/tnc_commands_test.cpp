#include "terminal/tnc_commands.h"

#include "ax25/link_table.h"
#include "command/interpreter.h"
#include "command/node_config.h"
#include "runtime/user.h"
#include "tests/unit/terminal/terminal_fixture.h"

#include <filesystem>

namespace kelo::test {
namespace {

// Runs in host mode, where every command has an answer that can be told from the next.
class TncCommands : public TerminalTest {
protected:
    TncCommands() { command("JHOST1"); }

    void expect_answers(uint8_t channel, std::initializer_list<std::pair<std::string, std::string>> dialogue)
    {
        for (const auto& [request, answer] : dialogue)
            EXPECT_EQ(host_command(channel, request), answer) << request;
    }
};

TEST_F(TncCommands, NumbersKeepToTheirRangesAndAreStoredIfTheyAreSettings)
{
    const struct {
        std::string name;
        int start, minimum, maximum;
        bool saved;
    } settings[] = {
        {"#lpm", 0, 0, 1, true},   {"#mpm", 0, 0, 1, true},       {"#port", 1, 0, 23, true},
        {"#slip", 0, 0, 1, false}, {"@D", 0, 0, 255, true},       {"@I", 0, 0, 128, true},
        {"@SLIP", 1, 0, 1, false}, {"@T2", 2000, 0, 30000, true}, {"@T3", 180000, 0, 300000, true},
        {"A", 1, 0, 1, true},      {"E", 1, 0, 1, false},         {"F", 4000, 1, 30000, true},
        {"H", 1, 0, 5, true},      {"N", 10, 0, 255, true},       {"O", 3, 0, 7, true},
        {"P", 64, 1, 255, true},   {"T", 250, 0, 30000, true},    {"W", 100, 0, 30000, true},
        {"X", 1, 0, 1, true},      {"Y", 0, 0, 4, true},          {"Z", 0, 0, 255, true},
    };
    for (const auto& [name, start, minimum, maximum, saved] : settings) {
        const std::string low = std::to_string(minimum);
        const std::string high = std::to_string(maximum);
        const std::string below = std::to_string(minimum - 1);
        const std::string above = std::to_string(maximum + 1);
        expect_answers(1, {{name, text(std::to_string(start))},
                           {name + low, ok},
                           {name, text(low)},
                           {name + "  " + high + "ms", ok},
                           {name + below, error("INVALID VALUE: " + below)},
                           {name + above, error("INVALID VALUE: " + above)},
                           {name + " 4294967297", error("INVALID VALUE: 4294967297")},
                           {name, text(high)}});
        EXPECT_EQ(std::filesystem::remove("NET002.CFG"), saved) << name;
    }
    EXPECT_EQ(l2_unproto().default_port, 23);
    EXPECT_EQ(tnc_options.echo_off, 0);
}

TEST_F(TncCommands, ACommandIsAnyLineThatBeginsWithItsName)
{
    expect_answers(1, {{"JH", error("INVALID COMMAND: JH")},
                       {"%s%s", error("INVALID COMMAND: %s%s")},
                       {"HELP", error("INVALID VALUE: ELP")},
                       {" version", text("VELOXA 188")},
                       {"#VER", text("VELOXA 188")},
                       {"@v", ok},
                       {"S1", error("INVALID COMMAND: S")}});
}

TEST_F(TncCommands, SomeValuesAreOnlyShown)
{
    expect_answers(1, {{"@B", text(std::to_string(800 * 7))},
                       {"@B 5600", error("INVALID VALUE: 5600")},
                       {"@S", text("0")},
                       {"@S 0", error("INVALID VALUE: 0")},
                       {"B 3:", text("0")},
                       {"B 24:", error("INVALID VALUE: 24:")},
                       {"#baud 3:9600", ok},
                       {"#baud 3:", text("-1")},
                       {"#baud 299", error("INVALID VALUE: 299")},
                       {"K 24.12.99", ok},
                       {"K 23:59:59", ok},
                       {"K", text("0 - 09.09.01 01:46:40")},
                       {"K2", ok},
                       {"K", text("2 - 09.09.01 01:46:40")}});
}

TEST_F(TncCommands, TextsAreCutToTheirFields)
{
    expect_answers(0, {{"#al TOP", ok},
                       {"#al", text("TOP   ")},
                       {"#al HILLTOP", ok},
                       {"#al", text("HILLTO")},
                       {"U 1 Hello,  world", ok},
                       {"U 3 x", error("INVALID VALUE: 3 x")},
                       {"U Hello", error("INVALID VALUE: Hello")},
                       {"U0", ok},
                       {"U", text("0 ")},
                       {"U2", ok},
                       {"U", text("2 Hello,  world")},
                       {"U1 " + std::string(90, 'x'), ok},
                       {"U", text("1 " + std::string(81, 'x'))}});
}

TEST_F(TncCommands, CallListsAreReplacedAndSaved)
{
    expect_answers(0, {{"M", text("N ")},
                       {"M 2:cbltsiu + N0B N0A-1", ok},
                       {"M", text("UISTLBC + N0A N0B")},
                       {"M - N0C", ok},
                       {"M I", ok},
                       {"M", text("I - N0C")},
                       {"R 2 + N0D", ok},
                       {"R 4 + N0E", error("INVALID VALUE: 4")},
                       {"R", text("2 + N0D")},
                       {"#c - N0F", ok},
                       {"#c N0G", ok},
                       {"#c", text("- N0F")}});
    EXPECT_EQ(read_file("MONITOR.LST"), "- N0C");
    EXPECT_EQ(read_file("DIGIPEAT.LST"), "+ N0D");
    EXPECT_EQ(read_file("CONNECT.LST"), "- N0F");
    expect_answers(0, {{"R -", ok}, {"R", text("2 ")}});
    EXPECT_FALSE(std::filesystem::exists("DIGIPEAT.LST"));
}

TEST_F(TncCommands, AChannelTakesOneConnectionAtATime)
{
    expect_answers(1, {{"C", text("CHANNEL NOT CONNECTED")},
                       {"D", error("CHANNEL NOT CONNECTED")},
                       {"C A B C D E F G H I J", error("INVALID CALLSIGN")},
                       {"C 3:N0DX", error("NO MODEM ON PORT 3")},
                       {"C 0:N0DX", error("STATION ALREADY CONNECTED")}});
    peer.connect_to(terminal_call);
    expect_answers(1, {{"C", text("N0DX")},
                       {"@S", text("4")},
                       {"C N0A", error("CHANNEL ALREADY CONNECTED")},
                       {"I N0OP", error("NOT WHILE CONNECTED")},
                       {"I", text("TERM")},
                       {"D", ok}});
    EXPECT_TRUE(peer.told_to_disconnect);
}

TEST_F(TncCommands, OnlyChannelZeroSetsTheTerminalCall)
{
    expect_answers(0, {{"I n0op-1", ok}, {"I", text("N0OP-1")}});
    expect_answers(2, {{"I", text("TERM")}, {"I N0OP-2", ok}});
    EXPECT_EQ(ax25_ntoa(node_config.terminal_call).view(), "N0OP-1");
}

TEST_F(TncCommands, ACallIsSetOnlyFromATextThatHoldsOne)
{
    expect_answers(0, {{"I N0OP-1", ok},
                       {"I -", error("INVALID CALLSIGN")},
                       {"I -5", error("INVALID CALLSIGN")},
                       {"I", text("N0OP-1")},
                       {"I   ", text("N0OP-1")},
                       {"I n0op-2", ok},
                       {"I", text("N0OP-2")}});
    EXPECT_EQ(ax25_ntoa(node_config.terminal_call).view(), "N0OP-2");
}

TEST_F(TncCommands, NodeCommandsAnswerThroughTheMonitor)
{
    static constexpr cmd_row rows[] = {
        {"param", 2, [](std::string_view rest) { user_printf("param(%s)", rest); }, "!"},
        {"router", 1, [](std::string_view rest) { user_printf("router(%s)", rest); }, "!"},
    };
    command_hooks.node_commands = rows;
    expect_answers(0, {{"M U", ok},
                       {"#r bc list", ok},
                       {"#t trans", ok},
                       {"G", "\7\x0Erouter(bc list)"},
                       {"G", "\7\x0Bparam(trans)"}});
}

TEST_F(TncCommands, QresForgetsTheSettingsWithoutAnAnswer)
{
    expect_answers(0, {{"A0", ok}, {"QRES", ""}, {"QUIT", ok}});
    EXPECT_FALSE(std::filesystem::exists("NET002.CFG"));
    EXPECT_FALSE(line.running());
}

} // namespace
} // namespace kelo::test
