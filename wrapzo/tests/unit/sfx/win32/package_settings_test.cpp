#include "sfx/package_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace wrapzo {
namespace {

constexpr const char* path = ".\\sfxinst.ini";

TEST(PackageSettings, WhatTheFileLacksIsTheDefaultAndLongValuesAreCut)
{
    std::ofstream(path) << "[Wrapzoage]\nName=" << std::string(1500, 'n') << "\nExtractToTemp=0\n";
    PackageSettings settings;
    std::strcpy(settings.SetupApp, "stale.exe");

    EXPECT_EQ(settings.LoadSave(path, FALSE), S_OK);
    EXPECT_EQ(settings.Name, std::string(1023, 'n'));
    EXPECT_EQ(settings.ExtractToTemp, 0);
    EXPECT_STREQ(settings.SetupApp, "msisetup.exe");
    EXPECT_STREQ(settings.DefaultTarget, "C:\\Program Files\\Brevant\\$(AppName)");
}

TEST(PackageSettings, ADestinationThatIsCutIsMarked)
{
    for (const std::size_t length : {259, 260, 270}) {
        const std::string target = "C:\\" + std::string(length - 3, 't');
        std::ofstream(path) << "[Wrapzoage]\nDefaultTarget=" << target << "\n";
        PackageSettings settings;
        settings.LoadSave(path, FALSE);
        EXPECT_EQ(settings.DefaultTarget, target.substr(0, 259));
        EXPECT_EQ(settings.is_default_target_cut, length > 259) << length;
    }
}

TEST(PackageSettings, SavedValuesLoadAgain)
{
    PackageSettings saved;
    saved.ExtractToTemp = 0;
    std::strcpy(saved.Banner, "top.png");
    std::strcpy(saved.TitleFontColor, "10, 20,30");
    PackageSettings loaded;

    EXPECT_EQ(saved.LoadSave(".\\saved.ini", TRUE), S_OK);
    EXPECT_EQ(saved.LoadSave(".\\no such folder\\saved.ini", TRUE), E_FAIL);
    loaded.LoadSave(".\\saved.ini", FALSE);
    EXPECT_EQ(loaded.ExtractToTemp, 0);
    EXPECT_STREQ(loaded.Banner, "top.png");
    EXPECT_EQ(loaded.title_colour(), RGB(10, 20, 30));

    std::strcpy(loaded.TitleFontColor, "255,255");
    EXPECT_EQ(loaded.title_colour(), RGB(0, 0, 0));
}

} // namespace
} // namespace wrapzo
