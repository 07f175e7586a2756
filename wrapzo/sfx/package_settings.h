// A package's description of itself: the section [Wrapzoage] of sfxinst.ini.
#pragma once

#include "wrapzo/api.h"

namespace wrapzo {

struct PackageSettings {
    int ExtractToTemp = 1; // not 0: no destination page, and files are overwritten without asking
    char Banner[MAX_PATH] = "";
    char DefaultTarget[MAX_PATH] = "C:\\Program Files\\Brevant\\$(AppName)";
    char Title[1024] = "";
    char Name[1024] = "";
    char SetupApp[MAX_PATH] = "msisetup.exe";
    char SetupAppParams[MAX_PATH] = "";
    char TitleFont[255] = "MS Sans Serif";
    char TitleFontColor[32] = "0,0,0";
    bool is_default_target_cut = false; // the file's DefaultTarget is longer than the field

    virtual ~PackageSettings() = default;

    // Loads the file, taking the default for whatever it lacks and cutting what is too long, or with `write` saves it.
    // E_FAIL when saving fails.
    HRESULT LoadSave(const char* path, int write);

    // TitleFontColor as a colour; black unless it has three parts.
    COLORREF title_colour() const;
};

} // namespace wrapzo
