#include "win32/configuration_file.h"

#include "win32/encoding.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vorezov {
namespace {

namespace fs = std::filesystem;

constexpr wchar_t file_name[] = L"Vorezov.ini";
constexpr wchar_t temporary_name[] = L"Vorezov.in_";

fs::path program_folder()
{
    std::wstring path(UNICODE_STRING_MAX_CHARS, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), path.size()));
    return fs::path(path).parent_path();
}

std::string contents_of(const fs::path& path)
{
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

void remove_file(const fs::path& path)
{
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_ARCHIVE);
    DeleteFileW(path.c_str());
}

// True once the bytes are on the disk.
bool create_file(const fs::path& path, const std::string& bytes)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool stored = WriteFile(file, bytes.data(), bytes.size(), &written, nullptr) && written == bytes.size() &&
                        FlushFileBuffers(file);
    return CloseHandle(file) && stored;
}

bool replace_file(const fs::path& path, const fs::path& replacement)
{
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_ARCHIVE);
    const bool moved = MoveFileExW(replacement.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    return moved;
}

} // namespace

std::string ConfigurationFile::load()
{
    std::string text = contents_of(program_folder() / file_name);
    if (text.empty())
        text = contents_of(file_name);
    return narrow(widen(text, CP_ACP));
}

bool ConfigurationFile::save(const std::string& text)
{
    const fs::path folder = program_folder();
    const fs::path temporary = folder / temporary_name;
    SetCurrentDirectoryW(folder.c_str());
    remove_file(temporary);
    if (create_file(temporary, narrow(widen(text), CP_ACP)) && replace_file(folder / file_name, temporary))
        return true;
    remove_file(temporary);
    return false;
}

} // namespace vorezov
