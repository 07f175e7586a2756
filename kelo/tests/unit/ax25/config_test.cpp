// The call lists, NET002.CFG, and the commands that change it.
#include "ax25/call_list.h"
#include "ax25/link_table.h"
#include "ax25/port_record.h"
#include "ax25/port_settings.h"
#include "ax25/tnc_config.h"
#include "runtime/text.h"
#include "tests/support/fake_user.h"
#include "tests/support/files.h"
#include "tests/support/radio.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kelo::test {
namespace {

using namespace std::string_literals;

const std::string config_file(defcfg_name);
constexpr size_t first_port = 132;
constexpr size_t port_size = 36;

calllist list_of(std::string_view words)
{
    return calllist_make(argwords(words, 100));
}

TEST(CallList, AdmitsByModeWhateverTheSsid)
{
    const std::tuple<const char*, bool, bool> cases[] = {
        {"+ zz9z dl1abc-3 aa1a", true, false}, {"- dl1abc", false, true}, {"+", true, true}, {"x dl1abc", true, true}};
    for (const auto& [words, listed, other] : cases) {
        EXPECT_EQ(calllist_allows(list_of(words), ax25_aton("DL1ABC-7")), listed) << words;
        EXPECT_EQ(calllist_allows(list_of(words), ax25_aton("DL1ABD")), other) << words;
    }
}

TEST(CallList, AllItsCallsSurviveTheFileAndAnEmptyListHasNone)
{
    std::string words = "-";
    for (int number = 10; number < 70; ++number)
        words += formatted(" DL%dAB", number);
    calllist_save(list_of(words), "X.LST");
    EXPECT_EQ(read_file("X.LST"), words.substr(0, 1 + 52 * 7));

    calllist list;
    calllist_load(list, "X.LST");
    EXPECT_FALSE(calllist_allows(list, ax25_aton("DL61AB")));
    EXPECT_EQ(calllist_text(list, 20), "- DL10AB DL11AB");

    calllist_save(list_of("+"), "X.LST");
    EXPECT_FALSE(std::filesystem::exists("X.LST"));
    calllist_load(list, "X.LST");
    EXPECT_EQ(list.calls.size(), 52u);
}

class Config : public testing::Test {
protected:
    Radio radio;
    FakeUser sysop{"N0OP", true};

    static void patch(size_t offset, std::string_view bytes)
    {
        write_file(config_file, read_file(config_file).replace(offset, bytes.size(), bytes));
    }

    // As after a restart.
    void forget()
    {
        tnc_options = {};
        l2_setlocalall("NOCALL");
        l2_unproto().default_port = 1;
        radio.ports.assign(2, {});
        for (int port = 0; port < port_count; ++port)
            *l2_port(port) = {};
    }
};

TEST_F(Config, TheFileHasItsFixedLayoutAndIsReadBack)
{
    tnc_options.connect_text = "Hello";
    tnc_options.max_channels = 4;
    cmd_my_defport("256");
    cmd_param_tnc("timeout 300");
    for (const char* setting : {"1 baud 9600", "1 acon 1", "1 dama 3", "1 t3 60000", "1 window 3", "1 duplex 2"})
        cmd_port(setting);

    const std::string file = read_file(config_file);
    ASSERT_EQ(file.size(), first_port + 24 * port_size + 1);
    EXPECT_EQ(file.substr(0, 55), "\x84\0\0\0\x24\0\0\0\1\0\0\0\x9C\x9E\x88\x8A\x40\x40\x60\x18"
                                  "\0\1\0\1\0\1\0\1\0\4\0\0\0\0\0\0\0\0\1\0\0\1\x2C\1\0\0\0\0\0Hello\0"s);
    EXPECT_EQ(file.substr(first_port + port_size + 8, 28),
              "\x60\xEA\0\0\x80\x25\0\0\xDC\0\0\0\xFF\0\0\0\x64\0\0\0\x1C\0\0\0\3\x0A\x40\2"s);
    EXPECT_EQ(file.back(), 0);

    forget();
    ASSERT_EQ(defcfg_load(), ConfigLoad::loaded);
    EXPECT_EQ(port_dama(1), 1) << "only the lowest bit of the round is kept";
    EXPECT_EQ(port_rxbaud(1), 9600);
    defcfg_save();
    EXPECT_EQ(read_file(config_file), file);
}

TEST_F(Config, SavingKeepsTheSettingsOfAPortThatIsNotAttachedYet)
{
    cmd_port("0 baud 9600");
    cmd_port("0 txdelay 30");
    const std::string before = read_file(config_file);
    port_unbind(0);
    defcfg_save();
    EXPECT_EQ(read_file(config_file), before);
    EXPECT_EQ(before.substr(first_port + 2 * port_size + 12, 8), "\xFF\xFF\xFF\xFF\xFA\0\0\0"s);
}

TEST_F(Config, ValuesOutOfRangeKeepTheCurrentOnes)
{
    defcfg_save();
    patch(21, "\4");
    patch(29, "\xFF");
    patch(42, "\3\0"s);
    patch(49, std::string(83, 'x'));
    patch(first_port + 8, std::string(20, '\0'));
    patch(first_port + 32, "\x08\0"s);
    patch(first_port + 24 * port_size, "\x18");
    ASSERT_EQ(defcfg_load(), ConfigLoad::loaded);

    EXPECT_EQ(tnc_options.digipeating, 1);
    EXPECT_EQ(tnc_options.max_channels, 10);
    EXPECT_EQ(tnc_options.timeout, 120);
    EXPECT_EQ(tnc_options.connect_text, "");
    EXPECT_EQ(l2_unproto().default_port, 1);
    const port_settings port = port_settings_get(0);
    EXPECT_EQ(formatted("%ld %d %d %d %d %d %d", port.t3, port.baud, port.txdelay, port.persist, port.slot, port.window,
                        port.retries),
              "180000 1200 0 255 100 7 10");
}

TEST_F(Config, ACutFileGivesItsWholeRecordsAndABadHeaderIsDeleted)
{
    cmd_port("0 quality 1");
    cmd_port("1 quality 2");
    const std::string file = read_file(config_file);
    forget();
    write_file(config_file, file.substr(0, first_port + 2 * port_size - 1));
    EXPECT_EQ(defcfg_load(), ConfigLoad::loaded);
    EXPECT_EQ(l2_portquality(0), 1);
    EXPECT_EQ(l2_portquality(1), 64);

    for (const std::string& bad : {file.substr(0, first_port - 1), "\x85" + file.substr(1)}) {
        write_file(config_file, bad);
        EXPECT_EQ(defcfg_load(), ConfigLoad::bad_header);
        EXPECT_FALSE(std::filesystem::exists(config_file));
    }
}

TEST_F(Config, TheCallListsAreLoadedEvenWithoutIt)
{
    write_file("CONNECT.LST", "- BARRED\n");
    EXPECT_EQ(defcfg_load(), ConfigLoad::missing);
    EXPECT_EQ(calllist_text(connect_list), "- BARRED");
}

TEST_F(Config, ThePortCommandChangesOneSettingAndKeepsTheOthers)
{
    for (const char* setting : {"0 dama 2", "0 dbaud 1", "0 baud 9600", "0 rxbaud = 4800", "0 mode 0x67", "0 name VHF"})
        cmd_port(setting);
    EXPECT_EQ(port_rxbaud(0), 4800);
    cmd_port("1 name !link");
    cmd_port("24");
    cmd_port("0 persist 9");
    cmd_port("0 mode");
    EXPECT_EQ(sysop.take_output(), "Invalid port: 24\rParameter out of range\rmode = 0x67\r");

    sysop.sysop = false;
    cmd_port("0 baud 300");
    EXPECT_EQ(sysop.take_output(), "po name            interface        baud    txd per w dup dam duo con   bit/s\r\r"
                                   " 0 VHF            radio             9600tr0c220 255 7   0   2   1   0       0\r\r");
}

} // namespace
} // namespace kelo::test
