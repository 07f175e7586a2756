#include "sfx/package_settings.h"

#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

namespace wrapzo {
namespace {

constexpr const char* section = "Wrapzoage";
constexpr const char* extract_to_temp_key = "ExtractToTemp";

struct TextKey {
    const char* name;
    std::span<char> value;
    const char* fallback;
};

} // namespace

HRESULT PackageSettings::LoadSave(const char* path, int write)
{
    const PackageSettings defaults;
    const TextKey keys[] = {
        {"Banner", Banner, defaults.Banner},
        {"DefaultTarget", DefaultTarget, defaults.DefaultTarget},
        {"Name", Name, defaults.Name},
        {"SetupApp", SetupApp, defaults.SetupApp},
        {"SetupAppParams", SetupAppParams, defaults.SetupAppParams},
        {"Title", Title, defaults.Title},
        {"TitleFont", TitleFont, defaults.TitleFont},
        {"TitleFontColor", TitleFontColor, defaults.TitleFontColor},
    };
    if (!write) {
        for (const TextKey& key : keys)
            GetPrivateProfileStringA(section, key.name, key.fallback, key.value.data(), key.value.size(), path);
        ExtractToTemp = GetPrivateProfileIntA(section, extract_to_temp_key, defaults.ExtractToTemp, path);
        return S_OK;
    }
    for (const TextKey& key : keys) {
        if (!WritePrivateProfileStringA(section, key.name, key.value.data(), path))
            return E_FAIL;
    }
    return WritePrivateProfileStringA(section, extract_to_temp_key, std::to_string(ExtractToTemp).c_str(), path)
               ? S_OK
               : E_FAIL;
}

COLORREF PackageSettings::title_colour() const
{
    const char* const green = std::strchr(TitleFontColor, ',');
    const char* const blue = green ? std::strchr(green + 1, ',') : nullptr;
    return blue ? RGB(std::atoi(TitleFontColor), std::atoi(green + 1), std::atoi(blue + 1)) : RGB(0, 0, 0);
}

} // namespace wrapzo
