#include "kernel/language.h"

#include "kernel/portable/text_sink.h"
#include "kernel/registry.h"
#include "kernel/startup.h"
#include "wrapzo/files.h"
#include "wrapzo/paths.h"

#include <algorithm>
#include <new>

namespace wrapzo {
namespace {

constexpr int default_scratch_bytes = 8192;
constexpr int least_scratch_bytes = 2048;
constexpr LCID us_english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr const char* language_value = "ULangID";

// Loaded as data: a package may be started from a download folder, where anything can lie beside it.
HMODULE load_satellite(HINSTANCE instance)
{
    char path[MAX_PATH + sizeof ".LNG"];
    if (BvGetModuleFileName(instance, path, MAX_PATH) == 0)
        return nullptr;
    BvAddExtensionToPathName(path, sizeof path, "LNG");
    return LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

void write_abbreviation(LCID lcid, char* out, int out_chars)
{
    char name[LOCALE_NAME_MAX_LENGTH] = "";
    GetLocaleInfoA(lcid, LOCALE_SABBREVLANGNAME, name, sizeof name);
    copy_text(out, out_chars, name);
}

BOOL CALLBACK list_language(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR parameter)
{
    TextSink& list = *reinterpret_cast<TextSink*>(parameter);
    char name[LOCALE_NAME_MAX_LENGTH];
    write_abbreviation(language, name, sizeof name);
    list.append(list.length() > 0 ? "," : "").append(name);
    return TRUE;
}

OwnedKey create_language_key(const char* product, DWORD version)
{
    KeyPath path;
    append_version_key(path, products_key, product, version).append("\\Lang");
    return create_key(HKEY_LOCAL_MACHINE, path);
}

} // namespace

HINSTANCE program_module(HBVLANG language)
{
    return language ? language->program : nullptr;
}

HMODULE active_satellite(HBVLANG language)
{
    return language && language->satellite_enabled ? language->satellite : nullptr;
}

HRSRC find_in_satellite(HBVLANG language, const char* name, const char* type)
{
    const HMODULE satellite = active_satellite(language);
    return satellite ? FindResourceExA(satellite, type, name, LANGIDFROMLCID(language->lcid)) : nullptr;
}

std::span<const BYTE> satellite_bytes(HBVLANG language, const char* name, const char* type)
{
    const HMODULE module = active_satellite(language);
    const HRSRC resource = find_in_satellite(language, name, type);
    const void* const bytes = resource ? LockResource(LoadResource(module, resource)) : nullptr;
    return {static_cast<const BYTE*>(bytes), bytes ? SizeofResource(module, resource) : 0};
}

} // namespace wrapzo

using namespace wrapzo;

HRESULT WINAPI BvLang_Open(HBVLANG* out, HINSTANCE instance, LCID lcid, int scratch_bytes)
{
    *out = nullptr;
    std::unique_ptr<BVLANG> language(new (std::nothrow) BVLANG);
    if (!language)
        return E_OUTOFMEMORY;
    language->scratch_bytes = scratch_bytes == 0 ? default_scratch_bytes : std::max(scratch_bytes, least_scratch_bytes);
    language->scratch = allocate<char>(language->scratch_bytes);
    if (!language->scratch)
        return E_OUTOFMEMORY;
    language->lcid = lcid;
    language->program = instance;
    language->satellite = load_satellite(instance);
    language->owns_satellite = true;
    *out = language.release();
    return S_OK;
}

HRESULT WINAPI BvLang_Close(HBVLANG language)
{
    if (!language)
        return S_OK;
    BvLang_DestroyStringTables(language);
    if (language->owns_satellite && language->satellite && language->satellite != language->program)
        FreeLibrary(language->satellite);
    delete language;
    return S_OK;
}

HINSTANCE WINAPI BvLang_InstFromLang(HBVLANG language)
{
    const HMODULE satellite = active_satellite(language);
    return satellite ? satellite : program_module(language);
}

HINSTANCE WINAPI BvFindResInstance(HBVLANG language, LPCSTR name, LPCSTR type)
{
    return find_in_satellite(language, name, type) ? language->satellite : program_module(language);
}

LCID WINAPI BvLang_GetLCID(HBVLANG language)
{
    return language ? language->lcid : 0;
}

BOOL WINAPI BvLang_GetLangAbbrev(HBVLANG language, LPSTR out, int out_chars)
{
    if (!language)
        return FALSE;
    write_abbreviation(language->lcid, out, out_chars);
    return TRUE;
}

BOOL WINAPI BvLang_UpdateKernelLCID(HBVLANG language, LCID lcid, DWORD)
{
    if (!language || !kernel_state().language)
        return FALSE;
    for (const HBVLANG handle : {language, kernel_state().language}) {
        handle->lcid = lcid != 0 ? lcid : us_english;
        handle->satellite_enabled = !BvLang_IsLCIDEnglish(handle->lcid);
    }
    return TRUE;
}

BOOL WINAPI BvLang_ChangeLangInst(HBVLANG language, HMODULE module)
{
    const HBVLANG kernel = kernel_state().language;
    if (!language || !kernel)
        return FALSE;
    if (!module)
        return TRUE;
    // The kernel's handle is the last to be closed, so it is the one to free the module.
    language->satellite = kernel->satellite = module;
    language->owns_satellite = false;
    kernel->owns_satellite = module != language->program;
    return TRUE;
}

BOOL WINAPI BvLang_IsLCIDEnglish(LCID lcid)
{
    return PRIMARYLANGID(lcid) == LANG_ENGLISH;
}

int WINAPI BvEnumResourceLanguages(HBVLANG language, UINT id, LPSTR out, int out_chars)
{
    TextSink list(out, out_chars);
    if (const HMODULE satellite = active_satellite(language))
        EnumResourceLanguagesA(satellite, RT_VERSION, MAKEINTRESOURCEA(id), list_language,
                               reinterpret_cast<LONG_PTR>(&list));
    return list.length();
}

BOOL WINAPI BvLang_LoadUserLCIDMetric(LPCSTR product, DWORD version, LCID* lcid)
{
    const std::optional<DWORD> value = read_number(create_language_key(product, version).get(), language_value);
    if (value)
        *lcid = MAKELANGID(PRIMARYLANGID(*value), SUBLANG_DEFAULT);
    return value.has_value();
}

BOOL WINAPI BvLang_SaveUserLCIDMetric(LPCSTR product, DWORD version, LCID lcid)
{
    const DWORD value = LANGIDFROMLCID(lcid);
    return write_value(create_language_key(product, version).get(), language_value, REG_DWORD, &value, sizeof value);
}
