// Makes a self-extracting package through wrapzo.dll:
//
//   make_package wrapzo.exe CONTROL_FOLDER FILES_FOLDER PACKAGE.exe
//
// The control folder holds sfxinst.ini and the banner, if there is one. The two archives that the package is made of,
// sfxctrl.ach and files.ach, are left in the current folder.
#include "wrapzo/archive.h"

#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

constexpr unsigned long best_compression = 9;

class ConsoleProgress : public CBvArchiveProgress {
    int WINAPI OnNotify(unsigned long code) override
    {
        if (code == BV_NOTIFY_ADDING)
            std::printf("adding %s\n", name_);
        return 0;
    }

    int WINAPI OnError(unsigned long code) override
    {
        std::fprintf(stderr, "error %lX in %s\n", code, name_);
        return 0;
    }
};

bool pack(const char* path, std::initializer_list<std::string> patterns, ConsoleProgress& progress)
{
    CArchive2 archive;
    if (FAILED(archive.Open(path, BV_ARCHIVE_CREATE, &progress)))
        return false;
    for (const std::string& pattern : patterns) {
        if (archive.AddEntryToArchive(pattern.c_str(), BV_COMPRESSION_DEFLATE, best_compression, BV_ADD_SUBFOLDERS,
                                      nullptr) != S_OK)
            return false;
    }
    return SUCCEEDED(archive.Close());
}

bool join(const char* extractor, const char* path, const char* package, ConsoleProgress& progress)
{
    CArchive2 archive;
    return SUCCEEDED(archive.Open(path, BV_ARCHIVE_PACKAGE, &progress)) &&
           SUCCEEDED(archive.CreateSEA(package, extractor, 0)) && SUCCEEDED(archive.Close());
}

} // namespace

int main(int count, char** arguments)
{
    if (count != 5) {
        std::fputs("usage: make_package wrapzo.exe CONTROL_FOLDER FILES_FOLDER PACKAGE.exe\n", stderr);
        return 2;
    }
    const std::string control = arguments[2];
    const std::string files = arguments[3];
    ConsoleProgress progress;
    const bool is_made = pack("sfxctrl.ach", {control + "\\sfxinst.ini", control + "\\*.png"}, progress) &&
                         pack("files.ach", {"sfxctrl.ach", files + "\\*.*"}, progress) &&
                         join(arguments[1], "files.ach", arguments[4], progress);
    return is_made ? 0 : 1;
}
