#include "install/registry_writer.h"

#include "install/registry_key.h"
#include "payload/names.h"

namespace vemsetup {
namespace {

constexpr std::size_t prefix_length = 5;

bool create_levels(const std::string& path, WriteFlags flags)
{
    const HKEY root = RegistryRootFromPath(path);
    if (!root)
        return false;

    RegistryKey key;
    for (const std::string_view level : path_levels(std::string_view(path).substr(prefix_length))) {
        key = RegistryKey::create(key ? key.handle() : root, std::string(level), KEY_CREATE_SUB_KEY | KEY_SET_VALUE);
        if (!key)
            return false;
        if (key.is_new())
            log_change(flags, "CK", {path_through(path, level), "c"});
    }
    installation.last_key = path;
    if (!key.is_new())
        log_change(flags, "CK", {path, "e"});
    return true;
}

// Answers the code with which the change is logged, or null when it fails.
const char* write_value(const std::string& key_path, const std::string& name, const std::string& text)
{
    const auto key =
        RegistryKey::open(RegistryRootFromPath(key_path), key_path.substr(prefix_length), KEY_WRITE | KEY_QUERY_VALUE);
    const char* code = key.data(name) ? "o" : "c";
    return key.set_text(name, text) ? code : nullptr;
}

} // namespace

HKEY RegistryRootFromPath(std::string_view path)
{
    const std::pair<std::string_view, HKEY> roots[] = {
        {"HKCR\\", HKEY_CLASSES_ROOT},  {"HKCC\\", HKEY_CURRENT_CONFIG}, {"HKCU\\", HKEY_CURRENT_USER},
        {"HKLM\\", HKEY_LOCAL_MACHINE}, {"HKUS\\", HKEY_USERS},          {"HKPD\\", HKEY_PERFORMANCE_DATA},
        {"HKDD\\", HKEY_DYN_DATA},
    };
    for (const auto& [prefix, root] : roots) {
        if (has_prefix(path, prefix))
            return root;
    }
    return nullptr;
}

bool RegCreateKeyPath(const std::string& path, const std::optional<std::string>& text, WriteFlags flags)
{
    if (!text)
        return (!path.empty() && same_name(path, installation.last_key)) || create_levels(path, flags);

    const char* code = create_levels(path, flags) ? write_value(path, "", *text) : nullptr;
    if (code)
        log_change(flags, "WU", {path, code});
    return code != nullptr;
}

bool RegWriteValuePath(const std::string& path, const std::string& text, WriteFlags flags)
{
    const std::string key_path = folder_part(path);
    const char* code = RegCreateKeyPath(key_path, {}, flags) ? write_value(key_path, name_part(path), text) : nullptr;
    if (code)
        log_change(flags, "WV", {path, code});
    return code != nullptr;
}

} // namespace vemsetup
