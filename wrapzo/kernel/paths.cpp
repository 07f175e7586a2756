#include "wrapzo/paths.h"

#include "kernel/encoding.h"
#include "kernel/portable/path_text.h"

#include <algorithm>
#include <cstring>

namespace wrapzo {
namespace {

// Copies the start of a path up to `end` if all of that fits, and returns its length either way.
int copy_start(const char* path, const char* end, char* out, int out_chars)
{
    const int length = end - path;
    if (length < out_chars)
        copy_text(out, out_chars, {path, end});
    return length;
}

HRESULT copy_result(const TextSink& result, char* out, int out_chars)
{
    return copy_text(out, out_chars, result.c_str()) == result.length() && !result.was_cut() ? S_OK : E_FAIL;
}

} // namespace
} // namespace wrapzo

using namespace wrapzo;

LPSTR WINAPI BvGetFileNamePtrA(LPCSTR path)
{
    return const_cast<char*>(file_name_part(system_code_page(), path));
}

LPWSTR WINAPI BvGetFileNamePtrW(LPCWSTR path)
{
    const std::size_t separator = std::wstring_view(path).find_last_of(L"\\:");
    return const_cast<wchar_t*>(separator == std::wstring_view::npos ? path : path + separator + 1);
}

LPSTR WINAPI BvGetFileNameExtensionPtrA(LPCSTR name)
{
    return const_cast<char*>(extension_part(system_code_page(), name));
}

LPWSTR WINAPI BvGetFileNameExtensionPtrW(LPCWSTR name)
{
    const wchar_t* const dot = std::wcsrchr(name, L'.');
    return const_cast<wchar_t*>(dot && !std::wcschr(dot, L' ') ? dot : name + std::wcslen(name));
}

BOOL WINAPI BvValidateFileName(LPSTR name, BOOL fix)
{
    BOOL clean = TRUE;
    for (; *name != '\0'; name = system_code_page().next(name)) {
        if (!std::strchr("\"*/:<>?\\|", *name))
            continue;
        if (!fix)
            return FALSE;
        *name = '_';
        clean = FALSE;
    }
    return clean;
}

int WINAPI BvAddSlashToPathName(LPSTR path, int buffer_chars)
{
    const int length = std::strlen(path);
    if (length == 0 || length >= buffer_chars)
        return 0;
    if (ends_with_backslash(system_code_page(), path))
        return length;
    return copy_text(path + length, buffer_chars - length, "\\") > 0 ? length + 1 : 0;
}

int WINAPI BvRemoveSlashFromPathNameEnd(LPSTR path, int buffer_chars)
{
    int length = std::strlen(path);
    if (length >= buffer_chars)
        return 0;
    if (ends_with_backslash(system_code_page(), path))
        path[--length] = '\0';
    return length;
}

int WINAPI BvAddExtensionToPathName(LPSTR path, int buffer_chars, LPCSTR extension)
{
    if (buffer_chars < 1)
        return 0;
    extension += *extension == '.';
    const char* const current = BvGetFileNameExtensionPtrA(BvGetFileNamePtrA(path));
    if (lstrcmpiA(current + (*current == '.'), extension) == 0)
        return copy_text(path, buffer_chars, path);
    const int stem = std::min(current - path, buffer_chars - 1);
    return stem + TextSink(path + stem, buffer_chars - stem).append(*extension ? "." : "").append(extension).length();
}

int WINAPI BvGetPathNameFromFilePath(LPCSTR path, LPSTR out, int out_chars)
{
    return *path == '\0' ? 0 : copy_start(path, BvGetFileNamePtrA(path), out, out_chars);
}

int WINAPI BvGetRootPathFromFilePath(LPCSTR path, LPSTR out, int out_chars)
{
    return copy_start(path, after_root(system_code_page(), path), out, out_chars);
}

LPSTR WINAPI BvGetFileNamePtrRelative(LPCSTR reference, LPCSTR path)
{
    return const_cast<char*>(shared_tail(system_code_page(), reference, path));
}

HRESULT WINAPI BvGetBasePathRelative(LPCSTR reference, LPCSTR path, LPSTR out, int out_chars)
{
    FixedText<MAX_PATH> base({path, BvGetFileNamePtrRelative(reference, path)});
    if (base.length() > 0 && !ends_with_backslash(system_code_page(), base.c_str()))
        base.append('\\');
    return copy_result(base, out, out_chars);
}

HRESULT WINAPI BvReplaceBasePathRelative(LPCSTR path, LPCSTR old_base, LPCSTR new_base, LPSTR out, int out_chars)
{
    const char* const rest = after_prefix(system_code_page(), path, old_base);
    FixedText<MAX_PATH> result(new_base);
    if (rest && !result.append(rest).was_cut())
        return copy_result(result, out, out_chars);
    copy_text(out, out_chars, "");
    return E_FAIL;
}

BOOL WINAPI BvIsMatchWildCard(LPCSTR pattern, LPCSTR name)
{
    return matches_wildcard(system_code_page(), pattern, name);
}
