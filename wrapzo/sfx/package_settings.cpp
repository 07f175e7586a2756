#include "sfx/package_settings.h"

#include <algorithm>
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

// False when the value was cut. It is read with one character more than it may keep, since the system answers the
// same for a value that fills the buffer and for one that it cuts.
bool read_text(const char* path, const TextKey& key)
{
    std::string text(key.value.size() + 1, '\0');
    const DWORD length = GetPrivateProfileStringA(section, key.name, key.fallback, text.data(), text.size(), path);
    const std::size_t kept = std::min<std::size_t>(length, key.value.size() - 1);
    std::memcpy(key.value.data(), text.data(), kept);
    key.value[kept] = '\0';
    return length == kept;
}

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
        for (const TextKey& key : keys) {
            const bool is_whole = read_text(path, key);
            if (key.value.data() == DefaultTarget)
                is_default_target_cut = !is_whole;
        }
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
