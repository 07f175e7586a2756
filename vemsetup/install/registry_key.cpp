#include "install/registry_key.h"

#include <array>

namespace vemsetup {

RegistryKey RegistryKey::open(HKEY parent, const std::string& path, REGSAM access)
{
    RegistryKey key;
    HKEY handle = nullptr;
    if (RegOpenKeyExA(parent, path.c_str(), 0, access, &handle) == ERROR_SUCCESS)
        key.key_.reset(handle);
    return key;
}

RegistryKey RegistryKey::create(HKEY parent, const std::string& path, REGSAM access)
{
    RegistryKey key;
    HKEY handle = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &handle,
                        &disposition) == ERROR_SUCCESS)
        key.key_.reset(handle);
    key.is_new_ = disposition == REG_CREATED_NEW_KEY;
    return key;
}

std::optional<std::string> RegistryKey::data(const std::string& name) const
{
    DWORD size = 0;
    if (RegQueryValueExA(handle(), name.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::string bytes(size, '\0');
    if (RegQueryValueExA(handle(), name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(bytes.data()), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    bytes.resize(size);
    return bytes;
}

std::string RegistryKey::text(const std::string& name) const
{
    const std::string bytes = data(name).value_or("");
    return bytes.substr(0, bytes.find('\0'));
}

std::vector<std::string> RegistryKey::subkeys() const
{
    std::vector<std::string> names;
    std::array<char, 512> name;
    while (RegEnumKeyA(handle(), names.size(), name.data(), name.size()) == ERROR_SUCCESS)
        names.emplace_back(name.data());
    return names;
}

bool RegistryKey::set(const std::string& name, DWORD type, std::string_view data) const
{
    return RegSetValueExA(handle(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()), data.size()) ==
           ERROR_SUCCESS;
}

bool RegistryKey::set_text(const std::string& name, const std::string& text) const
{
    return set(name, REG_SZ, {text.c_str(), text.size() + 1});
}

bool RegistryKey::set_byte(const std::string& name, char byte) const
{
    return set(name, REG_BINARY, {&byte, 1});
}

} // namespace vemsetup
