// Whatever fails, no transmitter stays keyed and the repeater listens again.
#include "tests/support/site.h"

#include <filesystem>
#include <random>

#include <gtest/gtest.h>

namespace vorezov::test {
namespace {

const std::string no_sound_card = "Err 6 :  VOREZOV cannot open the Sound card ";

TEST(Failure, MessageThatCannotBeLoadedEndsLikeAPlayedOne)
{
    for (const auto& [mode, log] :
         {std::pair("MODE=DUP/TRSP", "0.2 left, 3.2 off"), std::pair("MODE=DUP/RPT", "0.2 left, 13.2 off"),
          std::pair("", "3.2 both, 3.5 replay, 6.7 off")}) {
        Site site{"AUTO=ON", mode, with_k};
        std::filesystem::resize_file("k.wav", 100);
        site.hear(1, voice);
        site.pause(20);
        EXPECT_EQ(site.log(), log);
        EXPECT_EQ(site.state.last_error, " File Error ");
        EXPECT_EQ(site.boxes, Lines{});
        EXPECT_TRUE(site.state.listening());
    }
}

TEST(Failure, OutputThatFailsIsReportedAndTheNextOverIsReplayed)
{
    Site site{"AUTO=ON", with_k};
    site.failing = {SoundStep::write};
    site.hear(1, voice);
    site.pause(4);
    EXPECT_EQ(site.log(), "3.2 both, 3.5 off");
    EXPECT_EQ(site.boxes, Lines{"Err 6 :  Wave Out Write "});
    site.failing.clear();
    site.hear(1, voice);
    site.pause(10);
    EXPECT_EQ(site.log(), "8.0 both, 8.3 replay, 11.5 k, 12.5 off");
}

TEST(Failure, FailedRequeueIsReportedOnceAndUnkeys)
{
    Site site{"AUTO=ON\nMODE=DUP/RPT"};
    site.hear(1, voice);
    site.failing = {SoundStep::requeue};
    site.hear(3, voice);
    EXPECT_EQ(site.log(), "0.2 left, 1.2 off");
    EXPECT_EQ(site.boxes, Lines{"Err 6 :  Add Buffer X "});
    site.failing.clear();
    site.hear(1, voice);
    EXPECT_EQ(site.keyed, left_channel);
}

TEST(Failure, MissingSoundCardIsReportedOnceAndUsedWhenItComes)
{
    Site site({"AUTO=ON"}, {SoundStep::open});
    site.pause(60);
    EXPECT_EQ(site.boxes, Lines{no_sound_card});
    site.failing.clear();
    site.pause(5);
    EXPECT_TRUE(site.state.listening());
}

TEST(Failure, MissingPortAndUnwritableConfiguration)
{
    Site site{"COM=COM3\nLANGUAGE=F"};
    site.store_fails = true;
    site.repeater.save_configuration();
    EXPECT_EQ(site.boxes, (Lines{" Erreur Port COM ", " Ne peut créer le fichier Vorezov.ini "}));
    EXPECT_EQ(site.settings.port, 0);
    EXPECT_TRUE(site.capturing);
}

// One random thing that the operator can do with the controls that are enabled.
void operate(Site& site, std::mt19937& random)
{
    Repeater& repeater = site.repeater;
    const bool manual = !site.settings.automatic;
    const std::function<void()> always[] = {
        [&] { repeater.set_mode(static_cast<Mode>(random() % 6)); },
        [&] { repeater.set_port(random() % 8 == 0 ? 3 : 1); },
        [&] { repeater.CheckBoxToneClick(random() % 2); },
        [&] { repeater.enable_message(static_cast<MessageId>(random() % 5), random() % 2); },
        [&] { repeater.set_counter(&Settings::lock_out_minutes, random() % 2); },
        [&] { repeater.CheckBoxLoopMessageClick(1, random() % 2); },
        [&] { repeater.send_message(MessageId::personal_1); },
        [&] { repeater.test_message(static_cast<MessageId>(random() % 7)); },
    };
    const std::function<void()> by_hand[] = {
        [&] { repeater.ButtonEnregistrerClick(); },
        [&] { repeater.ButtonArretEnregistrerClick(); },
        [&] { repeater.ButtonStartRelectureClick(); },
        [&] { repeater.ButtonStopRelectureClick(); },
        [&] { repeater.send_message(static_cast<MessageId>(random() % 5)); },
    };
    const unsigned kind = random() % 12;
    if (kind < (manual ? 3 : 1) && (!manual || !(site.state.playing() || site.state.listening())))
        repeater.SpeedButtonAutoClick();
    else if (kind < 8 && manual)
        by_hand[random() % std::size(by_hand)]();
    else
        always[random() % std::size(always)]();
}

void random_event(Site& site, std::mt19937& random)
{
    constexpr std::array signals{silence, voice, voice, burst};
    constexpr std::array steps{SoundStep::open, SoundStep::requeue, SoundStep::write};
    constexpr std::array files{"beacon", "k", "hello", "goodbye", "timerout", "one"};
    const unsigned kind = random() % 20;
    const double seconds = 0.1 * (1 + random() % 80);
    if (kind < 5) {
        operate(site, random);
    } else if (kind < 9) {
        site.settings.dtmf = true;
        site.hear(0.2, dtmf_key("0123456789ABCD"[random() % 14]));
        site.hear(0.4, signals[random() % 2]);
        site.settings.dtmf = false;
    } else if (kind < 14) {
        const Signal left = signals[random() % signals.size()];
        site.hear(site.state.repeaterOpen ? seconds : 0.4, left, signals[random() % 2]);
    } else if (kind < 17) {
        site.pause(seconds);
    } else if (kind == 17) {
        site.failing.clear();
        if (random() % 3 == 0)
            site.failing = {steps[random() % steps.size()]};
    } else if (const std::string name = files[random() % files.size()]; kind == 18) {
        std::filesystem::remove(name + ".wav");
    } else {
        make_message_file(name);
    }
}

bool may_be_keyed(const Site& site)
{
    const State& state = site.state;
    const bool relaying = !site.settings.simplex() && state.over_in_progress;
    const bool between_overs = site.settings.repeaterMode() && site.settings.automatic;
    return state.carrierOn || state.playing() || (state.repeaterOpen && (relaying || between_overs));
}

void expect_recovery(Site& site)
{
    site.failing.clear();
    site.repeater.enable_message(MessageId::beacon, false);
    site.repeater.CheckBoxLoopMessageClick(1, false);
    site.pause(100);
    ASSERT_TRUE(site.capturing);
    ASSERT_FALSE(site.state.over_in_progress);
    ASSERT_TRUE(site.keyed == no_channel || site.state.carrierOn);
    if (!site.settings.automatic)
        return;
    site.repeater.set_port(1);
    site.hear(3, burst);
    ASSERT_TRUE(site.state.over_in_progress);
    ASSERT_TRUE(site.settings.simplex() || site.keyed != no_channel);
}

class RandomEvents : public testing::TestWithParam<int> {};

TEST_P(RandomEvents, LeaveNothingKeyedAndTheRepeaterListening)
{
    constexpr int runs = 15;
    constexpr std::array modes{"WAIT=OFF",     "WAIT=ON",           "MODE=DUP/TRSP",
                               "MODE=DUP/RPT", "MODE=DUP/RPT+TRSP", "MODE=DUP/TRSP+RPT"};
    constexpr std::array actions{"01", "02", "02", "09", "10", "11", "11", "12", "12", "13", "14", "16", "51", "59"};
    for (int run = 0; run < runs; ++run) {
        std::mt19937 random(GetParam() * runs + run);
        Site site{"AUTO=ON\nRECORD_LENGTH=5\nGOODBYE_DELAY=5",
                  modes[GetParam()],
                  with_beacon,
                  with_k,
                  with_hello,
                  with_goodbye,
                  with_timerout,
                  with_message_1};
        for (std::size_t i = 0; i < actions.size(); ++i)
            site.settings.codes.bind({"0123456789ABCD"[i]}, actions[i] + std::string("="));
        for (int id = 0; id < 5; ++id)
            site.repeater.enable_message(static_cast<MessageId>(id), random() % 2);
        site.repeater.CheckBoxToneClick(random() % 2);
        site.repeater.set_counter(&Settings::lock_out_minutes, random() % 2);

        for (int event = 0, events = 10 + random() % 70; event < events; ++event) {
            random_event(site, random);
            SCOPED_TRACE(testing::Message() << "run " << run << ", event " << event);
            ASSERT_TRUE(site.keyed == no_channel || may_be_keyed(site)) << site.log();
            ASSERT_TRUE(!site.state.idle() || !site.state.last_error.empty()) << site.log();
        }
        ASSERT_NO_FATAL_FAILURE(expect_recovery(site)) << "run " << run << ": " << site.log();
    }
}

INSTANTIATE_TEST_SUITE_P(FromEachMode, RandomEvents, testing::Range(0, 6));

} // namespace
} // namespace vorezov::test
