// What is keyed and played, and when. Unless a test says otherwise a station is noticed 0.2 s after it starts, its over
// ends 2.2 s after it stops, and audio follows the key by 0.3 s.
#include "tests/support/site.h"

#include <gtest/gtest.h>

namespace vorezov::test {
namespace {

constexpr const char* simplex = "AUTO=ON";
constexpr const char* transponder = "AUTO=ON\nMODE=DUP/TRSP";
constexpr const char* repeater = "AUTO=ON\nMODE=DUP/RPT";
constexpr const char* mixed_left = "AUTO=ON\nMODE=DUP/RPT+TRSP";
constexpr const char* mixed_right = "AUTO=ON\nMODE=DUP/TRSP+RPT";
constexpr const char* with_tone = "TONE=ON (AUDIO)";

TEST(Traffic, EachModeKeysItsTransmittersForOneOver)
{
    const struct {
        const char* mode;
        const char* options;
        ChannelMask station;
        const char* log;
    } cases[] = {
        {simplex, "", left_channel, "5.2 both, 5.5 replay, 10.7 off"},
        {simplex, "RECORD_DELAY=0\nTXDELAY=100", right_channel, "3.5 both, 3.6 replay, 7.0 off"},
        {simplex, with_k, left_channel, "5.2 both, 5.5 replay, 10.7 k, 11.7 off"},
        {simplex, "LEFT_SQUELCH=127", left_channel, ""},
        {simplex, "RIGHT_SQUELCH=100", right_channel, ""},
        {simplex, with_tone, left_channel, ""},
        {transponder, "", left_channel, "0.2 left, 5.2 off"},
        {transponder, "", right_channel, "0.2 right, 5.2 off"},
        {transponder, with_k, right_channel, "0.2 right, 5.2 k, 6.2 off"},
        {repeater, "", left_channel, "0.2 left, 15.2 off"},
        {repeater, "GOODBYE_DELAY=5", both_channels, "0.2 both, 10.2 off"},
        {repeater, with_k, right_channel, "0.2 right, 5.2 k, 15.2 off"},
        {mixed_left, "", left_channel, "0.2 both, 5.2 left, 15.2 off"},
        {mixed_left, "", right_channel, "0.2 left, 15.2 off"},
        {mixed_right, "", right_channel, "0.2 both, 5.2 right, 15.2 off"},
        {mixed_right, "", left_channel, "0.2 right, 15.2 off"},
        {mixed_left, with_k, right_channel, "0.2 left, 5.2 both, 5.2 k, 6.2 left, 15.2 off"},
    };
    for (const auto& c : cases) {
        Site site{c.mode, c.options};
        site.hear(3, c.station & left_channel ? voice : silence, c.station & right_channel ? voice : silence);
        site.pause(20);
        EXPECT_EQ(site.log(), c.log) << c.mode << "\n" << c.options;
        EXPECT_TRUE(site.state.listening());
    }
}

TEST(Traffic, ReplayIsTheOverFromItsFirstBlockAndListeningWaitsForTheRxDelay)
{
    Site site{simplex, "RECORD_DELAY=1\nRXDELAY=500"};
    site.pause(1);
    site.hear(0.4, silence, voice);
    site.pause(3.1);
    Bytes expected;
    for (int block = 0; block < 8; ++block) {
        const Bytes& heard = block_of(silence, block < 2 ? voice : silence);
        expected.insert(expected.end(), heard.begin(), heard.end());
    }
    EXPECT_TRUE(site.played == expected);
    EXPECT_EQ(site.log(), "2.6 both, 2.9 replay, 4.5 off");

    site.hear(0.6, voice);
    EXPECT_FALSE(site.state.over_in_progress);
    site.hear(0.1, voice);
    EXPECT_TRUE(site.state.over_in_progress);
}

TEST(Traffic, ShortPausesDoNotEndAnOver)
{
    Site site{transponder};
    for (int phrase = 0; phrase < 3; ++phrase) {
        site.hear(1, voice);
        site.pause(2);
    }
    site.pause(1);
    EXPECT_EQ(site.log(), "0.2 left, 9.2 off");
    EXPECT_EQ(site.repeater.transmitters().key_ups(), 1);
}

TEST(Traffic, SimplexCutsALongOverAndReplaysAtOnceOrWhenFree)
{
    Site at_once{simplex, "RECORD_LENGTH=5"};
    at_once.hear(2.3, voice);
    EXPECT_EQ(at_once.state.record_gauge, 60);
    at_once.hear(5.3, voice);
    EXPECT_EQ(at_once.state.replay_seconds, 5);
    EXPECT_EQ(at_once.state.replay_gauge, 60);
    EXPECT_EQ(at_once.log(), "5.2 both, 5.5 replay");

    Site when_free{simplex, "WAIT=ON\nRECORD_LENGTH=5", with_timerout};
    when_free.hear(12, voice);
    EXPECT_EQ(when_free.repeater.status_text(), "Waiting for free channel to replay");
    when_free.pause(10);
    EXPECT_EQ(when_free.log(), "5.2 both, 5.5 timerout, 6.5 off, 14.2 both, 14.5 replay, 19.7 off");
}

TEST(Traffic, RadioDetectionFollowsTheSquelchLinesOnly)
{
    Site site{transponder, "DETECT=RADIO"};
    site.hear(1, voice, voice);
    site.squelch_lines = right_channel;
    site.pause(1);
    site.squelch_lines = no_channel;
    site.pause(5);
    EXPECT_EQ(site.log(), "1.2 right, 4.2 off");

    Site portless{simplex, "DETECT=RADIO\nCOM=NO", with_beacon};
    portless.hear(100, voice);
    EXPECT_EQ(portless.log(), "60.0 beacon");
}

TEST(Traffic, RepeaterChannelTakesBothTransmittersOnlyWithPriority)
{
    for (const bool priority : {true, false}) {
        Site site{mixed_left, priority ? "" : "PRIORITY=OFF"};
        site.hear(1, silence, voice);
        site.hear(1, voice, voice);
        EXPECT_EQ(site.log(), priority ? "0.2 left, 1.2 both" : "0.2 left");
    }
}

TEST(Traffic, SecondaryKAnswersOnlyTheTransponderChannel)
{
    Site site{mixed_right, with_k, with_message_1, "K_BIS=ON"};
    site.hear(1, voice);
    site.pause(4);
    EXPECT_EQ(site.log(), "0.2 right, 3.2 both, 3.2 one, 4.2 right");
    site.hear(1, silence, voice);
    site.pause(4);
    EXPECT_EQ(site.log(), "5.2 both, 8.2 k, 9.2 right");
}

TEST(Traffic, AnEveningOnAToneRepeater)
{
    Site site{repeater, with_tone, with_hello, with_k, with_goodbye, with_beacon};
    site.hear(3, voice);
    EXPECT_EQ(site.repeater.status_text(), "Waiting for tone burst");
    site.hear(1, burst);
    EXPECT_EQ(site.repeater.status_text(), "Playing Wave file HELLO");
    site.pause(2);
    site.hear(4, voice);
    site.pause(20);
    EXPECT_EQ(site.log(), "3.2 left, 3.5 hello, 12.1 k, 23.1 goodbye, 24.1 off");

    site.hear(40, voice);
    EXPECT_EQ(site.log(), "60.0 both, 60.3 beacon, 61.3 off");
    EXPECT_FALSE(site.state.repeaterOpen);
    EXPECT_EQ(site.state.openingCount, 1);
}

TEST(Traffic, AnOpeningThatNobodyUsesClosesAgain)
{
    Site site{simplex, with_tone};
    site.hear(0.2, burst);
    site.pause(9.9);
    EXPECT_TRUE(site.state.repeaterOpen);
    site.pause(0.2);
    EXPECT_FALSE(site.state.repeaterOpen);
}

TEST(Traffic, CtcssMustLastThroughTheOver)
{
    Site site{transponder, "TONE=ON (CTCSS)\nF_TONE=123"};
    site.hear(2, silence, {123, 405});
    site.hear(5, silence, voice);
    EXPECT_EQ(site.log(), "0.4 right, 4.2 off");
}

TEST(Traffic, TalkerWhoTimesOutIsLockedOutForMinutes)
{
    Site site{repeater, with_tone, with_timerout, with_k, "RECORD_LENGTH=10\nTIMEROUT_WAIT=1"};
    site.hear(60, burst);
    EXPECT_EQ(site.log(), "0.4 left, 10.4 timerout, 11.4 off");
    EXPECT_EQ(site.repeater.status_text(), "Waiting after TimerOut");
    site.pause(15);
    EXPECT_EQ(site.log(), "70.4 both, 70.7 k, 71.7 off");
    site.hear(1, burst);
    EXPECT_EQ(site.keyed, left_channel);
}

TEST(Traffic, TimeOutWithoutMessageOrLockOutDropsTheCarrier)
{
    Site site{repeater, with_tone, "TIMEROUT=ON\nRECORD_LENGTH=10"};
    site.hear(0.2, burst);
    site.hear(30, voice);
    EXPECT_EQ(site.log(), "0.4 left, 10.4 off");
}

TEST(Traffic, WithoutToneTheLockOutLastsAsLongAsTheTalker)
{
    Site site{repeater, with_timerout, "RECORD_LENGTH=10\nTIMEROUT_WAIT=1"};
    site.hear(100, voice);
    site.pause(20);
    site.hear(12, voice);
    EXPECT_EQ(site.log(), "0.2 left, 10.2 timerout, 11.2 off, 130.3 left");
}

TEST(Traffic, TxSafeLimitsOnlyTheTransponder)
{
    const auto stuck_station = [](const char* mode, const char* options) {
        Site site{mode, options};
        site.hear(910, voice);
        return site.log();
    };
    EXPECT_EQ(stuck_station(transponder, ""), "0.2 left, 900.2 off");
    EXPECT_EQ(stuck_station(transponder, "TX SAFE=OFF"), "0.2 left");
    EXPECT_EQ(stuck_station(repeater, ""), "0.2 left");
}

TEST(Traffic, BeaconsDueDuringAnOverFollowItOnce)
{
    Site site{repeater, with_beacon, with_k};
    site.hear(130, voice);
    site.pause(20);
    EXPECT_EQ(site.log(), "0.2 left, 132.2 both, 132.5 beacon, 133.5 left, 143.5 off");

    Site parrot{simplex, with_beacon, with_k};
    parrot.pause(59);
    parrot.hear(2, voice);
    parrot.pause(20);
    EXPECT_EQ(parrot.log(), "63.2 both, 63.5 replay, 68.0 beacon, 69.0 off");
}

TEST(Traffic, ChangingModeEndsWhatTheOldOneKeyed)
{
    Site manual{"MODE=DUP/TRSP"};
    manual.repeater.ButtonEnregistrerClick();
    manual.hear(1, voice);
    manual.repeater.set_mode(Mode::replay_at_once);
    EXPECT_EQ(manual.log(), "0.2 left, 1.0 off");

    Site site{repeater};
    site.hear(1, voice);
    site.pause(4);
    site.repeater.set_mode(Mode::replay_at_once);
    EXPECT_EQ(site.boxes, Lines{"Return to Manual before changing mode"});
    EXPECT_EQ(site.settings.mode, Mode::repeater);
    site.repeater.set_mode(Mode::transponder);
    EXPECT_EQ(site.log(), "0.2 left, 5.0 off");
}

} // namespace
} // namespace vorezov::test
