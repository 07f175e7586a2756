// An open registry key that closes itself.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

namespace vemsetup {

// A key that could not be opened is false, and everything asked of it fails. The empty name is the default value's.
class RegistryKey {
public:
    static RegistryKey open(HKEY parent, const std::string& path, REGSAM access);

    // Opens the key, creating it and the levels above it where they are missing.
    static RegistryKey create(HKEY parent, const std::string& path, REGSAM access = KEY_WRITE | KEY_QUERY_VALUE);

    explicit operator bool() const { return key_ != nullptr; }
    HKEY handle() const { return key_.get(); }

    // Whether `create` had to make it.
    bool is_new() const { return is_new_; }

    // The bytes of a value of any type.
    std::optional<std::string> data(const std::string& name) const;

    // A value up to its first NUL; empty when it is missing.
    std::string text(const std::string& name) const;

    std::vector<std::string> subkeys() const;

    bool set(const std::string& name, DWORD type, std::string_view data) const;
    bool set_text(const std::string& name, const std::string& text) const;
    bool set_byte(const std::string& name, char byte) const;

private:
    struct Close {
        void operator()(HKEY key) const { RegCloseKey(key); }
    };

    std::unique_ptr<HKEY__, Close> key_;
    bool is_new_ = false;
};

} // namespace vemsetup
