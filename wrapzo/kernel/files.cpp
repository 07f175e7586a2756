#include "kernel/files.h"

#include "kernel/encoding.h"
#include "kernel/format.h"
#include "kernel/handles.h"
#include "kernel/portable/path_text.h"
#include "wrapzo/errors.h"
#include "wrapzo/paths.h"

#include <algorithm>
#include <cstring>

namespace wrapzo {
namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE;

// Turns a path of that length, which the system has just written, into its long form. One that names nothing stays.
DWORD lengthen(char* path, DWORD length, DWORD chars)
{
    if (length == 0 || length >= chars)
        return length;
    char long_form[MAX_PATH];
    const DWORD long_length = BvGetLongPathName(path, long_form, sizeof long_form);
    if (long_length == 0 || long_length >= sizeof long_form)
        return length;
    return long_length < chars ? copy_text(path, long_length + 1, long_form) : long_length + 1;
}

BOOL fail_with(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

bool create_level(const char* path, SECURITY_ATTRIBUTES* security)
{
    return is_folder(path) || CreateDirectoryA(path, security) ||
           (GetLastError() == ERROR_ALREADY_EXISTS && is_folder(path));
}

HRESULT creation_failure(DWORD error)
{
    const HRESULT code = BvErrorHandler_TranslateWin32Error(error);
    return FAILED(code) ? code : E_FAIL;
}

HRESULT create_numbered_file(const char* folder, const char* prefix, const char* suffix, const char* number_format,
                             std::span<char> name)
{
    char number[MAX_PATH];
    char previous[MAX_PATH];
    for (DWORD attempt = 1;; ++attempt) {
        format_text(number, number_format, attempt);
        if (attempt > 1 && std::strcmp(number, previous) == 0)
            return E_INVALIDARG;
        std::strcpy(previous, number);
        if (TextSink(name).append(folder).append(prefix).append(number).append(suffix).was_cut())
            return E_INVALIDARG;
        if (open_file(name.data(), GENERIC_WRITE, 0, CREATE_NEW))
            return S_OK;
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS && error != ERROR_SHARING_VIOLATION)
            return creation_failure(error);
    }
}

bool is_dot_entry(std::string_view name)
{
    return name == "." || name == "..";
}

// False when something could not be deleted.
bool empty_folder(const char* folder, const char* pattern, bool recurse)
{
    Path search_path;
    if (append_folder(search_path, folder).append(pattern).was_cut())
        return false;
    bool complete = true;
    WIN32_FIND_DATAA entry;
    const OwnedSearch search = find_first(search_path.c_str(), entry);
    for (bool found = search != nullptr; found; found = FindNextFileA(search.get(), &entry)) {
        if (is_dot_entry(entry.cFileName))
            continue;
        Path path;
        if (append_folder(path, folder).append(entry.cFileName).was_cut()) {
            complete = false;
            continue;
        }
        const bool is_sub_folder = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        const bool is_link = entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
        if (is_sub_folder && recurse) {
            if (!is_link)
                empty_folder(path.c_str(), pattern, recurse);
            if (!RemoveDirectoryA(path.c_str()))
                return false;
            continue;
        }
        if (!is_link)
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!is_sub_folder && !DeleteFileA(path.c_str()))
            complete = false;
    }
    return complete;
}

} // namespace

bool is_folder(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TextSink& append_folder(TextSink& path, const char* folder)
{
    return path.append(folder).append(ends_with_backslash(system_code_page(), folder) ? "" : "\\");
}

} // namespace wrapzo

using namespace wrapzo;

DWORD WINAPI BvGetLongPathName(LPCSTR path, LPSTR out, DWORD out_chars)
{
    static auto* const get_long_name =
        find_function<decltype(GetLongPathNameA)>(GetModuleHandleA("kernel32.dll"), "GetLongPathNameA");
    if (get_long_name)
        return get_long_name(path, out, out_chars);
    const DWORD length = std::strlen(path);
    return path == out || length < out_chars ? copy_text(out, length + 1, path) : length + 1;
}

DWORD WINAPI BvGetFullPathName(LPCSTR path, DWORD buffer_chars, LPSTR buffer, LPSTR* file_part)
{
    const DWORD length = lengthen(buffer, GetFullPathNameA(path, buffer_chars, buffer, nullptr), buffer_chars);
    if (length > 0 && length < buffer_chars)
        store_optional(file_part, BvGetFileNamePtrA(buffer));
    return length;
}

BOOL WINAPI BvQualifyPath(LPCSTR path, LPSTR out, DWORD out_chars)
{
    const DWORD length = BvGetFullPathName(path, out_chars, out, nullptr);
    return length > 0 && length < out_chars;
}

DWORD WINAPI BvGetTempPath(DWORD buffer_chars, LPSTR buffer)
{
    return lengthen(buffer, GetTempPathA(buffer_chars, buffer), buffer_chars);
}

DWORD WINAPI BvGetModuleFileName(HMODULE module, LPSTR out, DWORD out_chars)
{
    const DWORD length = lengthen(out, GetModuleFileNameA(module, out, out_chars), out_chars);
    return length > 0 && length < out_chars ? length : copy_text(out, out_chars, "");
}

DWORD WINAPI BvGetModulePath(HMODULE module, LPSTR out, DWORD out_chars)
{
    char path[MAX_PATH];
    BvGetModuleFileName(module, path, sizeof path);
    copy_text(out, out_chars, "");
    const DWORD length = BvGetPathNameFromFilePath(path, out, out_chars);
    return length < out_chars ? length : 0;
}

BOOL WINAPI BvDoesFileExist(LPCSTR path)
{
    return open_file(path, GENERIC_READ, share_all, OPEN_EXISTING) || GetLastError() == ERROR_SHARING_VIOLATION;
}

DWORD WINAPI BvDosGetDateTime(LPCSTR path)
{
    const OwnedFile file = open_file(path, GENERIC_READ, share_all, OPEN_EXISTING);
    FILETIME written;
    FILETIME local;
    WORD date = 0;
    WORD time = 0;
    if (!file || !GetFileTime(file.get(), nullptr, nullptr, &written) || !FileTimeToLocalFileTime(&written, &local) ||
        !FileTimeToDosDateTime(&local, &date, &time))
        return 0;
    return MAKELONG(date, time);
}

HRESULT WINAPI BvGetDateTime(DWORD out[2])
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    out[0] = now.wMonth << 24 | now.wDay << 16 | now.wYear;
    out[1] = now.wHour << 24 | now.wMinute << 16 | now.wSecond << 8 | now.wMilliseconds / 10;
    return S_OK;
}

BOOL WINAPI BvCreateDirectory(LPCSTR path, SECURITY_ATTRIBUTES* security)
{
    constexpr int shortest_root = 3;
    if (std::strlen(path) >= MAX_PATH)
        return fail_with(ERROR_FILENAME_EXCED_RANGE);
    const char* rest = after_root(system_code_page(), path);
    if (rest - path < shortest_root || !is_folder(Path({path, rest}).c_str()))
        return fail_with(ERROR_INVALID_DRIVE);
    while (rest && *rest != '\0') {
        rest = after_backslash(system_code_page(), rest);
        const Path level(rest ? std::string_view(path, rest - 1) : path);
        if (!create_level(level.c_str(), security))
            return FALSE;
    }
    return TRUE;
}

HRESULT WINAPI BvCreateTempFileAndNameEx(LPCSTR folder, LPCSTR prefix, LPCSTR suffix, LPCSTR number_format, LPSTR out,
                                         int out_chars)
{
    if (!out || out_chars < 1 || IsBadWritePtr(out, out_chars) || (!folder && !prefix && !suffix))
        return E_INVALIDARG;
    // The name is put together apart from `out`, which may be the caller's folder.
    const Block<char> name = allocate<char>(out_chars);
    const HRESULT result =
        !name ? E_OUTOFMEMORY
              : create_numbered_file(or_empty(folder), or_empty(prefix), or_empty(suffix),
                                     number_format ? number_format : "%d", {&name[0], &name[out_chars]});
    copy_text(out, out_chars, SUCCEEDED(result) ? name.get() : "");
    return result;
}

HRESULT WINAPI BvCreateTempFileAndName(LPCSTR folder, LPCSTR suffix, LPSTR out, int out_chars)
{
    return BvCreateTempFileAndNameEx(folder, nullptr, suffix, nullptr, out, out_chars);
}

HRESULT WINAPI BvDeleteDirectory(LPCSTR path, LPCSTR pattern, BOOL recurse)
{
    if (!is_folder(path))
        return BV_E_FILE_NAME;
    const bool emptied = empty_folder(path, pattern ? pattern : "*.*", recurse);
    return RemoveDirectoryA(path) && emptied ? S_OK : E_FAIL;
}

BOOL WINAPI BvIsDirectoryWritable(LPCSTR path)
{
    Path folder;
    char probe[MAX_PATH];
    if (!is_folder(path) || append_folder(folder, path).was_cut() ||
        FAILED(BvCreateTempFileAndName(folder.c_str(), ".tmp", probe, sizeof probe)))
        return FALSE;
    DeleteFileA(probe);
    return TRUE;
}
