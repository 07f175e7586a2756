// A running kernel for each test, with a language handle on the test program and a scratch registry.
#pragma once

#include "kernel/registry.h"
#include "wrapzo/kernel.h"

#include <gmock/gmock.h>

#include <cstring>
#include <fstream>
#include <string>

namespace wrapzo {

constexpr LCID german = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);

class KernelTest : public testing::Test {
protected:
    KernelTest()
    {
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, create_key(scratch_key_.get(), KeyPath("Machine")).get());
        RegOverridePredefKey(HKEY_CURRENT_USER, create_key(scratch_key_.get(), KeyPath("User")).get());
        EXPECT_TRUE(BvKernel_Initialize(program));
        EXPECT_EQ(BvLang_Open(&language, program, 0, 0), S_OK);
        BvMsgBoxSetAppData(program, nullptr, "Tests");
        BvPrintF_AddToken("AppName", "Tester");
    }

    ~KernelTest() override
    {
        BvMsgBoxSetAppData(nullptr, nullptr, nullptr);
        BvLang_Close(language);
        BvKernel_Terminate(program);
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        BvRegDeleteKey(HKEY_CURRENT_USER, "KernelTest");
    }

    // The full path of a name in the working directory.
    static std::string here(const std::string& name)
    {
        char path[2 * MAX_PATH];
        GetCurrentDirectoryA(sizeof path, path);
        return path + ('\\' + name);
    }

    static void make_file(const std::string& path) { std::ofstream(path) << "content"; }

    static std::string text_of(HWND window)
    {
        char text[4096];
        return {text, text + GetWindowTextA(window, text, sizeof text)};
    }

    const HINSTANCE program = GetModuleHandleA(nullptr);
    HBVLANG language = nullptr;
    char out[4096] = "";

private:
    OwnedKey scratch_key_ = create_key(HKEY_CURRENT_USER, KeyPath("KernelTest"));
};

} // namespace wrapzo
