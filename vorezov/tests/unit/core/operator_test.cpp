// The buttons and panels.
#include "core/labels.h"
#include "tests/support/site.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace vorezov::test {
namespace {

void record_an_over(Site& site)
{
    site.repeater.ButtonEnregistrerClick();
    site.hear(1, voice);
    site.pause(3);
}

TEST(Operator, RecordsReplaysAndStopsByHand)
{
    Site site;
    site.hear(1, voice);
    site.repeater.ButtonStartRelectureClick();
    EXPECT_EQ(site.repeater.status_text(), "Simply monitoring signals");
    EXPECT_GT(site.state.peakLeft, 80);
    EXPECT_LT(site.state.peakRight, 3);

    record_an_over(site);
    EXPECT_EQ(site.state.replay_seconds, 3);
    site.repeater.ButtonStartRelectureClick();
    site.pause(1);
    site.repeater.set_port(2);
    site.pause(1);
    site.repeater.ButtonStopRelectureClick();
    EXPECT_EQ(site.log(), "5.0 both, 5.3 replay, 6.0 off, 6.0 both, 7.0 off");
    EXPECT_TRUE(site.capturing && site.state.monitorOnly);
}

TEST(Operator, PlaysOnlyWhatHasAFileAndOnlyWhileMonitoring)
{
    Site site{with_beacon};
    site.repeater.send_message(MessageId::k);
    site.repeater.send_message(MessageId::beacon);
    site.repeater.test_message(MessageId::beacon);
    EXPECT_EQ(site.boxes, (Lines{"Nothing to play !", "Stop Record/Replay or return to Manual to play"}));
    site.settings.language = Language::french;
    EXPECT_EQ(site.repeater.status_text(), "Jeu de fichier Wave BTEXT");

    site.pause(2);
    std::filesystem::remove("beacon.wav");
    site.repeater.send_message(MessageId::beacon);
    EXPECT_EQ(site.log(), "0.0 both, 0.3 beacon, 1.3 off, 2.0 both, 2.3 beacon") << "the file is read only once";
}

TEST(Operator, LoopRepeatsAMessageAndPostponesTheBeacon)
{
    Site site{with_beacon, with_message_1, "MESSAGE1_LOOP=ON\nMESSAGE1_PERIOD=30"};
    site.repeater.test_message(MessageId::personal_1);
    site.pause(40);
    EXPECT_EQ(site.log(), "0.0 both, 0.3 one, 1.3 off");

    site.repeater.send_message(MessageId::personal_1);
    EXPECT_EQ(site.repeater.status_text(), "Playing Wave file MSG1");
    site.pause(40);
    site.repeater.CheckBoxLoopMessageClick(1, false);
    site.pause(45);
    EXPECT_EQ(site.log(), "40.0 both, 40.3 one, 41.3 off, 71.4 both, 71.7 one, 72.7 off, "
                          "120.0 both, 120.3 beacon, 121.3 off");
}

TEST(Operator, QuitWaitsForAMessageButNotForAReplay)
{
    Site site{with_k};
    record_an_over(site);
    site.repeater.send_message(MessageId::k);
    site.repeater.FormClose();
    EXPECT_FALSE(site.ended);

    site.pause(2);
    site.repeater.ButtonStartRelectureClick();
    site.repeater.FormClose();
    site.pause(10);
    EXPECT_TRUE(site.ended);
    EXPECT_FALSE(site.capturing || site.playing || site.port_open || site.keyed);
    EXPECT_NE(site.stored.find("COM=COM1\r\n"), std::string::npos);
}

TEST(Panels, AcceptOnlyFilesThatCanBeRead)
{
    Site site;
    const Message& hello = site.settings.message(MessageId::hello);
    site.panels.show(MessageId::hello);
    site.chosen_file = "hello.wav";
    site.panels.browse();
    EXPECT_EQ(hello.hint, "hello.wav");

    std::filesystem::remove("hello.wav");
    site.panels.confirm_message();
    EXPECT_EQ(site.panels.shown(), Panel::hello);
    EXPECT_EQ(hello.path + hello.hint, "");

    site.panels.show(personal_message(3));
    site.panels.browse();
    EXPECT_EQ(site.boxes, (Lines{"Err 2 :  Input/Output Error ", "Err 2 :  File Error "}));
    site.settings.message(personal_message(3)).path = "one.wav";
    site.panels.confirm_message();
    EXPECT_EQ(site.settings.message(personal_message(3)).hint, "one.wav");
    EXPECT_EQ(site.panels.shown(), Panel::none);
}

TEST(Panels, ToneFrequencyAsItIsTyped)
{
    const struct {
        const char* typed;
        const char* shown;
        int hertz;
        int step;
        const char* label;
    } keystrokes[] = {
        {"", "", 1750, 5, "TONE=ON (AUDIO)"},      {"3", "3", 1750, 5, "TONE=ON (AUDIO)"},
        {"300", "300", 300, 1, "TONE=ON (CTCSS)"}, {"300x", "300", 300, 1, "TONE=ON (CTCSS)"},
        {"88", "88", 88, 1, "TONE=ON (CTCSS)"},    {"300", "300", 300, 5, "TONE=ON (CTCSS)"},
        {"301", "305", 305, 5, "TONE=ON (AUDIO)"}, {"3050", "3050", 305, 5, "TONE=ON (AUDIO)"},
    };
    Site site{"TONE=ON"};
    for (const auto& key : keystrokes) {
        SCOPED_TRACE(key.typed);
        site.panels.EditToneFrequencyChange(key.typed);
        EXPECT_EQ(site.panels.tone_text(), key.shown);
        EXPECT_EQ(site.settings.tone_frequency, key.hertz);
        EXPECT_EQ(site.settings.tone_frequency.step, key.step);
        EXPECT_EQ(tone_label(site.settings).caption, key.label);
        EXPECT_EQ(site.panels.BitBtnOKToneClick(), key.shown == std::to_string(key.hertz));
    }
}

TEST(Panels, CodesAreAddedReplacedDeletedAndPrinted)
{
    Site site;
    const auto enter = [&](const char* code, int action, bool answer = true) {
        site.panels.code_entry() = {code, action};
        site.answer = answer;
        return site.panels.BitBtnOKCodeDTMFClick();
    };
    EXPECT_FALSE(enter("12e", 1));
    enter("9a", 7);
    enter("1", 7);
    enter("5", 7);
    enter("5", 0);
    enter("6", 0);
    enter("9A", 8, false);
    site.settings.language = Language::french;
    enter("1", 8);
    site.panels.SpeedButtonPrintDTMFClick();
    EXPECT_EQ(site.printed, (Lines{"Liste", "1 : action 08= Détection Radio", "9A : action 07= Audio detection"}));
}

TEST(Panels, SavesTheRecordingOrSaysWhyNot)
{
    Site site;
    site.panels.MenuSaveRecordClick();
    record_an_over(site);
    site.panels.set_save_options({2, SavedChannels::right});
    EXPECT_EQ(site.panels.shown(), Panel::save_record);
    EXPECT_EQ(site.panels.save_size_text(), "70 560  bytes");
    for (const char* path : {"no/such/folder.wav", "over.wav"}) {
        site.chosen_file = path;
        site.panels.BitBtnYesRecordClick();
    }
    EXPECT_EQ(std::filesystem::file_size("over.wav"), 44U + 70560);

    site.repeater.ButtonEnregistrerClick();
    site.panels.MenuSaveRecordClick();
    site.repeater.ButtonArretEnregistrerClick();
    record_an_over(site);
    site.repeater.SpeedButtonAutoClick();
    site.panels.BitBtnYesRecordClick();
    EXPECT_EQ(site.boxes,
              (Lines{"Nothing to save !", "Err 2 :  Writing Erreur ", "Stop Record/Replay or return to Manual to save",
                     "Quit the Auto mode before saving"}));
}

} // namespace
} // namespace vorezov::test
