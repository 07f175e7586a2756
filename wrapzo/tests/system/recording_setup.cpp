// A setup program for test packages: it notes its path, its arguments, and whether the control files are still there.
#include <windows.h>

#include <cstdio>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR arguments, int)
{
    char program[MAX_PATH];
    char temporary[MAX_PATH];
    GetModuleFileNameA(nullptr, program, sizeof program);
    GetTempPathA(sizeof temporary, temporary);
    // The tests keep the first name taken.
    const std::string settings = std::string(temporary) + "BvInstall_2\\sfxinst.ini";
    const bool has_settings = GetFileAttributesA(settings.c_str()) != INVALID_FILE_ATTRIBUTES;

    std::FILE* const record = std::fopen("setup.log", "ab");
    std::fprintf(record, "%s|%s|%s\n", program, arguments, has_settings ? "control files" : "no control files");
    return std::fclose(record);
}
