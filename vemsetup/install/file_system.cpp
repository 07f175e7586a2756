#include "install/file_system.h"

#include "payload/names.h"

#include <shlobj.h>

namespace vemsetup {
namespace {

using FreeSpaceCall = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);

std::uint64_t join_halves(DWORD high, DWORD low)
{
    return std::uint64_t{high} << 32 | low;
}

std::string ask_for_folder(UINT(WINAPI* ask)(LPSTR, UINT))
{
    char path[MAX_PATH] = "";
    return ask(path, MAX_PATH) < MAX_PATH ? with_backslash(path) : "";
}

bool write_whole(const char* path, Bytes data, std::uint64_t time)
{
    const HANDLE file =
        CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool complete =
        data.empty() || (WriteFile(file, data.data(), data.size(), &written, nullptr) && written == data.size());
    const FILETIME stamp = file_time_of(time);
    if (time != 0)
        SetFileTime(file, &stamp, &stamp, &stamp);
    return CloseHandle(file) && complete;
}

bool move_over(const char* source, const char* target)
{
    SetFileAttributesA(target, FILE_ATTRIBUTE_NORMAL);
    if (MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING))
        return true;
    if (GetLastError() != ERROR_CALL_NOT_IMPLEMENTED)
        return false;
    // Windows 9x cannot do it in one step.
    DeleteFileA(target);
    return MoveFileA(source, target);
}

// The first Windows 95 lacks the 64-bit call, or has it only as a stub.
FreeSpaceCall probe_free_space_call()
{
    const FARPROC found = GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetDiskFreeSpaceExA");
    const auto call = reinterpret_cast<FreeSpaceCall>(reinterpret_cast<void*>(found));
    ULARGE_INTEGER available, total;
    if (call && !call(windows_folder().c_str(), &available, &total, nullptr) &&
        GetLastError() == ERROR_CALL_NOT_IMPLEMENTED)
        return nullptr;
    return call;
}

} // namespace

std::string windows_folder()
{
    return ask_for_folder(GetWindowsDirectoryA);
}

std::string system_folder()
{
    return ask_for_folder(GetSystemDirectoryA);
}

std::string special_folder(int csidl)
{
    LPITEMIDLIST item = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &item)))
        return "";
    char path[MAX_PATH] = "";
    SHGetPathFromIDListA(item, path);
    CoTaskMemFree(item);
    return with_backslash(path);
}

bool fits_path_limit(const std::string& path)
{
    return path.size() < MAX_PATH;
}

bool is_folder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::vector<std::string> subfolders(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + '*').c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return {};
    std::vector<std::string> names;
    do {
        const std::string name = found.cFileName;
        const DWORD kind = found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
        if (kind == FILE_ATTRIBUTE_DIRECTORY && name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

std::vector<std::string> fixed_drives()
{
    std::vector<std::string> drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string drive = {letter, ':'};
        if (GetDriveTypeA(with_backslash(drive).c_str()) == DRIVE_FIXED)
            drives.push_back(drive);
    }
    return drives;
}

std::optional<FileVersion> existing_version(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA file;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &file) ||
        (file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::nullopt;
    return FileVersion{ticks_of(file.ftLastWriteTime), join_halves(file.nFileSizeHigh, file.nFileSizeLow)};
}

bool replace_file(const std::string& path, Bytes data, std::uint64_t time)
{
    char beside[MAX_PATH];
    if (!fits_path_limit(path) || !GetTempFileNameA(with_backslash(folder_part(path)).c_str(), "vem", 0, beside))
        return false;
    if (write_whole(beside, data, time) && move_over(beside, path.c_str()))
        return true;
    DeleteFileA(beside);
    return false;
}

std::string root_of(const std::string& folder)
{
    if (!folder.starts_with("\\\\"))
        return folder.substr(0, 3);
    const auto levels = path_levels(folder);
    return levels.size() < 2 ? folder : with_backslash(path_through(folder, levels[1]));
}

std::optional<std::uint64_t> free_space(const std::string& root)
{
    static const FreeSpaceCall wide_call = probe_free_space_call();
    if (root.empty())
        return std::nullopt;
    if (wide_call) {
        ULARGE_INTEGER available, total;
        if (!wide_call(root.c_str(), &available, &total, nullptr))
            return std::nullopt;
        return available.QuadPart;
    }
    DWORD sectors_per_cluster, bytes_per_sector, free_clusters, clusters;
    if (!GetDiskFreeSpaceA(root.c_str(), &sectors_per_cluster, &bytes_per_sector, &free_clusters, &clusters))
        return std::nullopt;
    return std::uint64_t{sectors_per_cluster} * bytes_per_sector * free_clusters;
}

std::uint64_t ticks_of(FILETIME time)
{
    return join_halves(time.dwHighDateTime, time.dwLowDateTime);
}

FILETIME file_time_of(std::uint64_t ticks)
{
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

} // namespace vemsetup
