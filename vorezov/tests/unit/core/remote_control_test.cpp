#include "core/configuration.h"
#include "tests/support/site.h"

#include <gtest/gtest.h>

namespace vorezov::test {
namespace {

// Every action, with its number as its code.
std::string all_codes()
{
    std::string lines = "DTMF=ON\n";
    for (const Text& action : DtmfActionTable)
        lines += "DTMF_CODE=" + std::string(action.french, 2) + " : action " + action.french + "\n";
    return lines;
}

bool has_line(const std::string& text, const std::string& line)
{
    return ('\n' + text).find('\n' + line + "\r\n") != std::string::npos;
}

TEST(RemoteControl, ActionsChangeTheirSetting)
{
    const struct {
        const char* before;
        const char* keys;
        const char* after;
        bool in_automatic_mode;
    } cases[] = {
        {"", "02", "AUTO=ON", true},
        {"MODE=DUP/RPT", "03", "MODE=VOREZOV", false},
        {"", "04", "WAIT=ON", false},
        {"MODE=DUP/TRSP", "05", "MODE=DUP/RPT", false},
        {"MODE=DUP/RPT", "06", "MODE=DUP/TRSP", false},
        {"DETECT=RADIO", "07", "DETECT=AUDIO", true},
        {"", "08", "DETECT=RADIO", true},
        {"TONE=ON", "09", "TONE=OFF", true},
        {"", "10", "TONE=ON (AUDIO)", true},
        {"", "17", "PRIORITY=OFF", true},
        {"MODE=DUP/RPT", "18", "MODE=DUP/RPT+TRSP", false},
        {"MODE=DUP/RPT", "19", "MODE=DUP/TRSP+RPT", false},
        {"MAX_RECORD=300\nRECORD_LENGTH=180", "20", "RECORD_LENGTH=120", false},
        {"", "21", "MAX_RECORD=180", false},
        {"", "22", "MAX_RECORD=240", false},
        {"", "23", "MAX_RECORD=300", false},
        {"", "24*300*", "RECORD_LENGTH=120", false},
        {"", "25*9*", "RECORD_DELAY=5", false},
        {"", "26*3*", "TIMEROUT_WAIT=3", true},
        {"", "30*88*", "F_TONE=88", true},
        {"", "31*45*", "F_TONE_FILTER=45", true},
        {"", "32*0*", "F_TONE_S/N_RATIO=1", true},
        {"", "33*500*", "GOODBYE_DELAY=100", true},
        {"BTEXT=ON", "40", "BTEXT=OFF", true},
        {"", "41", "BTEXT=ON", true},
        {"", "42*2*", "EVERY=2", true},
    };
    for (const auto& c : cases) {
        for (const bool automatic : {false, true}) {
            Site site{all_codes(), c.before, automatic ? "AUTO=ON" : ""};
            site.dial(c.keys);
            EXPECT_EQ(has_line(format_configuration(site.settings), c.after), !automatic || c.in_automatic_mode)
                << c.keys << (automatic ? " in automatic mode" : "");
        }
    }
}

TEST(RemoteControl, ActionsKeyAndPlay)
{
    const char* const closed = "AUTO=ON\nMODE=DUP/RPT\nTONE=ON";
    const struct {
        const char* mode;
        const char* keys;
        const char* log;
    } cases[] = {
        {closed, "13", "1.2 both, 1.5 hello"},
        {closed, "14", "1.2 left, 1.5 hello"},
        {closed, "15", "1.2 right, 1.5 hello"},
        {closed, "51", "1.2 both, 1.5 one, 2.5 off"},
        {"AUTO=ON\nMODE=DUP/TRSP", "51", "0.2 left, 3.0 off"},
        {"MESSAGE6_PATH=k.wav", "56", "1.2 both, 1.5 k, 2.5 off"},
        {"", "1616", "1.2 both, 2.4 off"},
        {"AUTO=ON\nMODE=DUP/RPT+TRSP", "01", "0.2 both, 1.2 off"},
        {"", "00", ""},
    };
    for (const auto& c : cases) {
        Site site{all_codes(), c.mode, with_hello, with_message_1};
        site.dial(c.keys);
        site.pause(5);
        EXPECT_EQ(site.log(), c.log) << c.keys;
    }
}

TEST(RemoteControl, ClosingWithAndWithoutTimeOut)
{
    for (const auto& [keys, log] :
         {std::pair("11", "0.4 left, 1.6 goodbye, 2.6 off"), std::pair("12", "0.4 left, 1.6 timerout, 2.6 off")}) {
        Site site{all_codes(), "AUTO=ON\nMODE=DUP/RPT\nTONE=ON\nTIMEROUT_WAIT=2", with_goodbye, with_timerout};
        site.hear(0.4, burst);
        site.dial(keys);
        site.pause(5);
        EXPECT_EQ(site.log(), log);
        EXPECT_FALSE(site.state.repeaterOpen);
        EXPECT_EQ(site.repeater.locked_out(), keys[1] == '2');
        site.dial("26*0*");
        EXPECT_FALSE(site.repeater.locked_out());
    }
}

TEST(RemoteControl, CommandsDoNotLeaveTheRepeaterDeaf)
{
    for (const char* keys : {"11", "12"}) {
        Site site{all_codes(), "AUTO=ON\nMODE=DUP/TRSP\nTONE=ON"};
        site.hear(0.4, burst);
        site.dial(keys);
        site.dial("12");
        site.hear(1, burst);
        EXPECT_EQ(site.keyed, left_channel) << keys;
    }
}

TEST(RemoteControl, CommandThatLeavesAutomaticModeEndsItsBlock)
{
    Site site{all_codes(), "AUTO=ON\nMODE=DUP/RPT+TRSP"};
    site.dial("0");
    site.hear(0.2, dtmf_key('1'));
    site.hear(5, voice);
    EXPECT_EQ(site.log(), "0.2 both, 1.2 off");
}

TEST(RemoteControl, StopsALoopAndSaves)
{
    Site site{all_codes(), with_message_1, "MESSAGE1_LOOP=ON"};
    site.dial("51");
    site.pause(2);
    site.dial("5999");
    site.pause(20);
    EXPECT_EQ(site.log(), "1.2 both, 1.5 one, 2.5 off");
    EXPECT_TRUE(has_line(site.stored, "MESSAGE1_PERIOD=5"));
}

// One character a block, a dot for one without a key. Answers the commands as "action:value".
std::string commands_of(std::string_view blocks)
{
    DtmfCodes codes;
    for (const char* item : {"12 : action 16= a", "123 : action 17= b", "4 : action 30= c", "*7 : action 42= d",
                             "8 : action x= e", "11 : action 41= f"})
        codes.add(item);
    DtmfSequencer sequencer;
    std::string commands;
    for (const char key : blocks)
        if (sequencer.feed(key == '.' ? std::nullopt : std::optional(key)))
            if (const auto command = sequencer.evaluate(codes, false))
                commands += std::to_string(static_cast<int>(command->action)) + ':' + std::to_string(command->value);
    return commands;
}

TEST(DtmfSequencer, AssemblesCodesAndValues)
{
    const std::pair<std::string, const char*> cases[] = {
        {"111..22..", "16:0"},
        {"1..2..3..", "16:0"},
        {"9.1..52..", "16:0"},
        {"1.1..", ""},
        {"1..1..", "41:0"},
        {'1' + std::string(25, '.') + "2..", "16:0"},
        {'1' + std::string(26, '.') + "2..", ""},
        {"4..*..3..0..0..*..", "30:300"},
        {"4..*..3..", ""},
        {"4..*..*..", ""},
        {"4..5..*..3..*..", ""},
        {"4..*..#..*..", ""},
        {"4..*..9..9..9..9..9..9..9..9..9..9..*..", ""},
        {"*..7..*..5..*..", "42:5"},
        {"8..", "0:0"},
    };
    for (const auto& [blocks, commands] : cases)
        EXPECT_EQ(commands_of(blocks), commands) << blocks;
}

} // namespace
} // namespace vorezov::test
