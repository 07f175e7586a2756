#include "core/configuration.h"
#include "core/labels.h"
#include "tests/support/site.h"

#include <gtest/gtest.h>

namespace vorezov::test {
namespace {

TEST(Configuration, EveryKeyIsReadAndWrittenBackInItsPlace)
{
    std::string text;
    for (const char letter : std::string_view(
             "AUTO=ON|MODE=DUP/TRSP+RPT|WAIT=OFF|REPEATER=RIGHT|PRIORITY=OFF|TX SAFE=OFF|DETECT=RADIO|MAX_RECORD=240|"
             "RECORD_LENGTH=200|RECORD_DELAY=0|SOUND_LEVEL=-9|BTEXT=ON|EVERY=15|BEACON_PATH=a=é.wav|K=ON|K_PATH=k.wav|"
             "TONE=ON (CTCSS)|F_TONE=88|F_TONE_FILTER=15|F_TONE_CALIBRATION=-7|F_TONE_S/N_RATIO=20|GOODBYE_DELAY=45|"
             "HELLO=ON|HELLO_PATH=k.wav|GOODBYE=ON|GOODBYE_PATH=|TIMEROUT=ON|TIMEROUT_PATH=k.wav|TIMEROUT_WAIT=4|"
             "MESSAGE1_PATH=k.wav|MESSAGE1_PERIOD=3|MESSAGE1_LOOP=ON|K_BIS=ON|"
             "MESSAGE2_PATH=|MESSAGE2_PERIOD=4|MESSAGE2_LOOP=OFF|MESSAGE3_PATH=|MESSAGE3_PERIOD=6|MESSAGE3_LOOP=ON|"
             "MESSAGE4_PATH=|MESSAGE4_PERIOD=7|MESSAGE4_LOOP=OFF|MESSAGE5_PATH=|MESSAGE5_PERIOD=8|MESSAGE5_LOOP=OFF|"
             "MESSAGE6_PATH=k.wav|MESSAGE6_PERIOD=30|MESSAGE6_LOOP=ON|LEFT_SQUELCH=10|RIGHT_SQUELCH=128|COM=COM4|"
             "TXDELAY=400|RXDELAY=500|LANGUAGE=F|DTMF=ON|F_DTMF_FILTER=35|F_DTMF_CALIBRATION=9|F_DTMF_S/N_RATIO=18|"
             "DTMF_CODE=*1 : action 08= Détection Radio|DTMF_CODE=2 : action 16= TX ON or OFF|"))
        text += letter == '|' ? "\r\n" : std::string(1, letter);
    make_message_file("k");
    make_message_file("a=é");
    EXPECT_EQ(format_configuration(parse_configuration(text)), text);
}

TEST(Configuration, OddLinesMeanTheSameAsPlainOnes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"auto=ON\nAUTO =ON\nAUTO=on\n=ON\nAUTO\nREPEATER=LEFT\nMODE=DUP", ""},
        {"EVERY=ten\nF_TONE=\nRECORD_LENGTH=99999999999\nTXDELAY=150\nCOM=COM5", ""},
        {"K_PATH=missing.wav", ""},
        {"TIMEROUT_WAIT=3\nTIMEROUT_WAIT=x", ""},
        {"MAX_RECORD=300\nMAX_RECORD=200", ""},
        {"RECORD_LENGTH=200\nMAX_RECORD=300", "MAX_RECORD=300\nRECORD_LENGTH=120"},
        {"PRIORITY=OFF\nPRIORITY=OFF", "PRIORITY=OFF"},
        {"MESSAGE2_PERIOD=-1\nEVERY=0\nSOUND_LEVEL=-50", "MESSAGE2_PERIOD=3\nEVERY=1\nSOUND_LEVEL=-12"},
        {"TONE=\nTX SAFE=?\nLANGUAGE=Français", "TONE=ON (AUDIO)\nTX SAFE=OFF\nLANGUAGE=F"},
        {"MODE=DUP/RPT\nWAIT=ON", "WAIT=ON"},
    };
    for (const auto& [odd, plain] : cases)
        EXPECT_EQ(format_configuration(parse_configuration(odd)), format_configuration(parse_configuration(plain)))
            << odd;
}

TEST(Configuration, BeaconLabelTellsAChangedPeriod)
{
    EXPECT_EQ(beacon_label(parse_configuration("EVERY=5\nBTEXT=ON")).caption, "BTEXT=ON..5'");
    EXPECT_EQ(beacon_label(parse_configuration("BTEXT=ON\nEVERY=5")).caption, "BTEXT=ON..5mn");
}

} // namespace
} // namespace vorezov::test
