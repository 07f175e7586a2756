#include "kernel/registry.h"

#include "wrapzo/registry.h"
#include "wrapzo/system.h"

#include <algorithm>
#include <cstring>

namespace wrapzo {

TextSink& append_version_key(TextSink& path, const char* parent, const char* name, DWORD version)
{
    return path.print("%s\\%s\\%lu.%lu", parent, or_empty(name), version >> 24, version >> 16 & 0xFF);
}

OwnedKey open_key(HKEY parent, const char* path, REGSAM access)
{
    HKEY key = nullptr;
    return OwnedKey(RegOpenKeyExA(parent, path, 0, access, &key) == ERROR_SUCCESS ? key : nullptr);
}

OwnedKey create_key(HKEY parent, const KeyPath& path)
{
    HKEY key = nullptr;
    return OwnedKey(parent && !path.was_cut() && RegCreateKeyA(parent, path.c_str(), &key) == ERROR_SUCCESS ? key
                                                                                                            : nullptr);
}

HRESULT delete_key(HKEY parent, const KeyPath& path)
{
    const LONG error = path.was_cut() ? ERROR_FILE_NOT_FOUND : BvRegDeleteKey(parent, path.c_str());
    return error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND ? S_OK : E_FAIL;
}

std::optional<StoredValue> read_value(HKEY key, const char* name, DWORD type, void* buffer, DWORD bytes)
{
    auto* const data = static_cast<BYTE*>(buffer);
    const DWORD room = data ? bytes : 0;
    DWORD stored_type = REG_NONE;
    DWORD size = room;
    const LONG error = key ? RegQueryValueExA(key, name, nullptr, &stored_type, data, &size) : ERROR_INVALID_HANDLE;
    const bool exists = (error == ERROR_SUCCESS || error == ERROR_MORE_DATA) && stored_type == type;
    const bool fits = exists && error == ERROR_SUCCESS && size <= room;
    std::fill(data + (fits ? size : 0), data + room, 0);
    return exists ? std::optional(StoredValue{size, fits}) : std::nullopt;
}

std::optional<DWORD> read_number(HKEY key, const char* name)
{
    DWORD number = 0;
    const std::optional<StoredValue> value = read_value(key, name, REG_DWORD, &number, sizeof number);
    return value && value->size == sizeof number ? std::optional(number) : std::nullopt;
}

std::optional<int> read_text(HKEY key, const char* name, DWORD type, std::span<char> buffer)
{
    const std::optional<StoredValue> value = read_value(key, name, type, buffer.data(), buffer.size());
    if (!value || !value->fits || buffer.empty())
        return std::nullopt;
    // Anybody may have written the value, so it need not end in its one or two zeros.
    const std::size_t terminators = std::min<std::size_t>(type == REG_MULTI_SZ ? 2 : 1, buffer.size());
    std::ranges::fill(buffer.last(terminators), '\0');
    if (type == REG_SZ)
        return std::strlen(buffer.data());
    return value->size > 0 && buffer[value->size - 1] == '\0' ? value->size - 1 : value->size;
}

bool write_value(HKEY key, const char* name, DWORD type, const void* data, DWORD bytes)
{
    return key && RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), bytes) == ERROR_SUCCESS;
}

bool write_text(HKEY key, const char* name, const char* text)
{
    return write_value(key, name, REG_SZ, or_empty(text), std::strlen(or_empty(text)) + 1);
}

} // namespace wrapzo

using namespace wrapzo;

DWORD WINAPI BvRegGetSubKeyCount(HKEY key, LPCSTR sub_key, DWORD* name_chars)
{
    DWORD count = MAXDWORD;
    DWORD longest_name = 0;
    if (const OwnedKey opened = open_key(key, sub_key))
        RegQueryInfoKeyA(opened.get(), nullptr, nullptr, nullptr, &count, &longest_name, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr);
    store_optional(name_chars, longest_name + 1);
    return count;
}

LONG WINAPI BvRegDeleteKey(HKEY key, LPCSTR sub_key)
{
    HKEY handle = nullptr;
    if (const LONG error = RegOpenKeyExA(key, sub_key, 0, MAXIMUM_ALLOWED, &handle); error != ERROR_SUCCESS)
        return error;
    OwnedKey opened(handle);

    // Deleting a sub-key moves the next one to its index; one that cannot be deleted is stepped over.
    char name[MAX_PATH];
    for (DWORD index = 0; RegEnumKeyA(handle, index, name, sizeof name) == ERROR_SUCCESS;) {
        if (BvRegDeleteKey(handle, name) != ERROR_SUCCESS)
            ++index;
    }
    opened.reset();
    return RegDeleteKeyA(key, sub_key);
}

BOOL WINAPI BvIsPowerUser(void)
{
    KeyPath path;
    path.print("SOFTWARE\\Microsoft\\%s\\CurrentVersion\\~BvTestLoginPrivilege",
               BvIsWin95() ? "Windows" : "Windows NT");
    if (!create_key(HKEY_LOCAL_MACHINE, path))
        return FALSE;
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, path.c_str());
    return TRUE;
}
