// A fresh installation that works in a folder and a registry of its own.
#pragma once

#include "install/file_system.h"
#include "install/installation.h"
#include "install/registry_key.h"
#include "payload/names.h"
#include "tests/support/containers.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include <objbase.h>

namespace vemsetup {

class Sandbox : public testing::Test {
protected:
    Sandbox()
    {
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = (std::filesystem::current_path() / name).string() + '\\';
        std::filesystem::create_directory(folder);
        std::destroy_at(&installation);
        std::construct_at(&installation);
        installation.install_folder = folder;
        installation.directive_group = 2;
        LogInit(installation.log, 0);
        CoInitialize(nullptr);

        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Sandbox");
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, scratch_key("Machine").handle());
    }

    ~Sandbox() override
    {
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        CoUninitialize();
    }

    static RegistryKey scratch_key(const std::string& name)
    {
        return RegistryKey::create(HKEY_CURRENT_USER, "Software\\Sandbox\\" + name, KEY_ALL_ACCESS);
    }

    void use_payload(const std::vector<TestEntry>& entries)
    {
        payload_bytes_ = make_payload(entries);
        installation.payload = PayloadLoad(payload_bytes_).value();
    }

    // The lines logged since the last call, with "~" for the sandbox's folder and "'" for quotes.
    std::string take_log()
    {
        std::string text = std::exchange(installation.log.text, "");
        const std::string prefix = without_backslash(folder);
        for (auto at = text.find(prefix); at != std::string::npos; at = text.find(prefix))
            text.replace(at, prefix.size(), "~");
        std::ranges::replace(text, '"', '\'');
        std::erase(text, '\r');
        return text;
    }

    static std::string contents(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    std::string folder;

private:
    Blob payload_bytes_;
};

} // namespace vemsetup
