// Where a module's help file lies.
#include "wrapzo/help.h"

#include "kernel/files.h"
#include "kernel/registry.h"
#include "kernel/startup.h"
#include "wrapzo/language.h"
#include "wrapzo/paths.h"

#include <cstring>

namespace wrapzo {
namespace {

// Room for a folder and a name of full length each, so that only the caller's buffer can be too small.
constexpr int joined_chars = 2 * MAX_PATH + 16;
using JoinedPath = FixedText<joined_chars>;

const char* extension_of(const char* path)
{
    return BvGetFileNameExtensionPtrA(BvGetFileNamePtrA(path));
}

// Writes the path of a module's help file in `folder` (null: the module's own). False when it had to be cut.
bool write_plain_path(int kind, HINSTANCE module, const char* folder, char* out, int out_chars)
{
    char module_path[MAX_PATH];
    TextSink path(out, out_chars);
    if (BvGetModuleFileName(module, module_path, sizeof module_path) == 0)
        return false;
    if (folder)
        append_folder(path, folder);
    const char* const extension = extension_of(module_path);
    path.append({folder ? BvGetFileNamePtrA(module_path) : module_path, extension});
    path.append(kind == BV_HELP_WINHELP ? ".hlp" : kind == BV_HELP_HTML ? ".chm" : extension);
    return !path.was_cut();
}

bool replace_if_it_fits(char* path, int path_chars, const JoinedPath& variant)
{
    return !variant.was_cut() && variant.length() < path_chars && copy_text(path, path_chars, variant.c_str()) > 0;
}

// Replaces the path by that of the same file in the kernel's language, or else in one of its relatives.
bool prefer_language_variant(char* path, int path_chars)
{
    char language[LOCALE_NAME_MAX_LENGTH] = "";
    BvLang_GetLangAbbrev(kernel_state().language, language, sizeof language);
    if (*language == '\0' || _stricmp(language, "enu") == 0 ||
        static_cast<int>(std::strlen(path) + std::strlen(language)) >= path_chars)
        return false;

    const char* const extension = extension_of(path);
    JoinedPath exact({path, extension});
    if (BvDoesFileExist(exact.append(language).append(extension).c_str()))
        return replace_if_it_fits(path, path_chars, exact);

    JoinedPath pattern({path, extension});
    WIN32_FIND_DATAA entry;
    if (!find_first(pattern.append(std::string_view(language).substr(0, 2)).append('*').append(extension).c_str(),
                    entry))
        return false;
    JoinedPath related({path, BvGetFileNamePtrA(path)});
    related.append(entry.cFileName);
    return replace_if_it_fits(path, path_chars, related);
}

bool find_in_folder(int kind, HINSTANCE module, const char* folder, char* out, int out_chars)
{
    if (!write_plain_path(kind, module, folder, out, out_chars))
        return false;
    prefer_language_variant(out, out_chars);
    return BvDoesFileExist(out);
}

} // namespace
} // namespace wrapzo

using namespace wrapzo;

BOOL WINAPI BvHelp_CreateSharedHelpFilePath(int kind, HINSTANCE module, LPSTR out, int out_chars)
{
    const OwnedKey key = open_key(HKEY_LOCAL_MACHINE, KeyPath(products_key).append("\\Shared Information").c_str());
    char folder[MAX_PATH];
    char path[joined_chars];
    if (!read_text(key.get(), "HelpFolder", REG_SZ, folder) || !is_folder(folder) ||
        !write_plain_path(kind, module, folder, path, sizeof path) ||
        !replace_if_it_fits(out, out_chars, JoinedPath(path)))
        return FALSE;
    prefer_language_variant(out, out_chars);
    return TRUE;
}

BOOL WINAPI BvHelp_CreateUnsharedHelpFilePath(int kind, HINSTANCE module, LPSTR out, int out_chars)
{
    if (find_in_folder(kind, module, nullptr, out, out_chars))
        return TRUE;
    char program_folder[MAX_PATH];
    return BvGetModulePath(nullptr, program_folder, sizeof program_folder) > 0 &&
           find_in_folder(kind == BV_HELP_HTML ? kind : BV_HELP_WINHELP, module, program_folder, out, out_chars);
}

BOOL WINAPI BvHelp_CreateHelpFilePath(int kind, HINSTANCE module, LPSTR out, int out_chars)
{
    return write_plain_path(kind, module, nullptr, out, out_chars) && prefer_language_variant(out, out_chars);
}

BOOL WINAPI BvHelp_CreateHelpFilePathEX(int kind, HINSTANCE module, LPSTR out, int out_chars)
{
    return BvHelp_CreateSharedHelpFilePath(kind, module, out, out_chars) ||
           BvHelp_CreateHelpFilePath(kind, module, out, out_chars);
}

BOOL WINAPI BvHelp_CreatePluginHelpFilePath(int kind, HINSTANCE module, LPSTR out, int out_chars, BOOL prefer_shared)
{
    const auto shared = [&] {
        return BvHelp_CreateSharedHelpFilePath(kind, module, out, out_chars) && BvDoesFileExist(out);
    };
    const auto unshared = [&] { return BvHelp_CreateUnsharedHelpFilePath(kind, module, out, out_chars); };
    if (prefer_shared ? shared() || unshared() : unshared() || shared())
        return TRUE;
    copy_text(out, out_chars, "");
    return FALSE;
}
