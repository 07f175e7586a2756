#include "wrapzo/resources.h"

#include "kernel/geometry.h"
#include "kernel/language.h"
#include "kernel/startup.h"

#include <algorithm>

namespace wrapzo {
namespace {

constexpr INT_PTR dialog_failure = -1;
constexpr UINT_PTR first_system_cursor = 32512;

// An entry of an accelerator resource.
struct StoredAccelerator {
    WORD flags;
    WORD key;
    WORD command;
    WORD padding;
};

constexpr WORD last_accelerator_flag = 0x80;

const DLGTEMPLATE* satellite_dialog(HBVLANG language, const char* name)
{
    return reinterpret_cast<const DLGTEMPLATE*>(satellite_bytes(language, name, RT_DIALOG).data());
}

HACCEL satellite_accelerators(HBVLANG language, const char* name)
{
    const std::span<const BYTE> bytes = satellite_bytes(language, name, RT_ACCELERATOR);
    const std::span stored(reinterpret_cast<const StoredAccelerator*>(bytes.data()),
                           bytes.size() / sizeof(StoredAccelerator));
    const Block<ACCEL> table = allocate<ACCEL>(stored.size());
    if (stored.empty() || !table)
        return nullptr;
    std::ranges::transform(stored, table.get(), [](const StoredAccelerator& entry) {
        return ACCEL{LOBYTE(entry.flags & ~last_accelerator_flag), entry.key, entry.command};
    });
    return CreateAcceleratorTableW(table.get(), stored.size());
}

const void* allocation_base(const void* address)
{
    MEMORY_BASIC_INFORMATION region = {};
    VirtualQuery(address, &region, sizeof region);
    return region.AllocationBase;
}

// A resource's handle is an address within the module that holds it.
HMODULE holder_of(HBVLANG language, HRSRC resource)
{
    const HMODULE satellite = active_satellite(language);
    return satellite && allocation_base(resource) == allocation_base(satellite) ? satellite : program_module(language);
}

} // namespace
} // namespace wrapzo

using namespace wrapzo;

HWND WINAPI BvCreateDialogParam(HBVLANG language, LPCSTR name, HWND parent, DLGPROC procedure, LPARAM parameter)
{
    const DLGTEMPLATE* const translated = satellite_dialog(language, name);
    const HWND window = translated
                            ? CreateDialogIndirectParamA(language->satellite, translated, parent, procedure, parameter)
                            : nullptr;
    return window ? window : CreateDialogParamA(program_module(language), name, parent, procedure, parameter);
}

HWND WINAPI BvCreateDialogIndirectParam(HBVLANG language, const DLGTEMPLATE* dialog, HWND parent, DLGPROC procedure,
                                        LPARAM parameter)
{
    const HMODULE satellite = active_satellite(language);
    const HWND window =
        satellite ? CreateDialogIndirectParamA(satellite, dialog, parent, procedure, parameter) : nullptr;
    return window ? window : CreateDialogIndirectParamA(program_module(language), dialog, parent, procedure, parameter);
}

INT_PTR WINAPI BvDialogBoxParam(HBVLANG language, LPCSTR name, HWND parent, DLGPROC procedure, LPARAM parameter)
{
    const DLGTEMPLATE* const translated = satellite_dialog(language, name);
    const INT_PTR result = translated
                               ? DialogBoxIndirectParamA(language->satellite, translated, parent, procedure, parameter)
                               : dialog_failure;
    return result != dialog_failure ? result
                                    : DialogBoxParamA(program_module(language), name, parent, procedure, parameter);
}

INT_PTR WINAPI BvDialogBoxIndirectParam(HBVLANG language, const DLGTEMPLATE* dialog, HWND parent, DLGPROC procedure,
                                        LPARAM parameter)
{
    return DialogBoxIndirectParamA(program_module(language), dialog, parent, procedure, parameter);
}

BOOL WINAPI BvGetDialogSize(HBVLANG language, UINT id, DLGPROC procedure, LPARAM parameter, SIZE* size)
{
    const HWND dialog = BvCreateDialogParam(language, MAKEINTRESOURCEA(id), GetDesktopWindow(), procedure, parameter);
    if (!dialog)
        return FALSE;
    const RECT rect = window_rect(dialog);
    *size = {width_of(rect), height_of(rect)};
    DestroyWindow(dialog);
    return TRUE;
}

HACCEL WINAPI BvLoadAccelerators(HBVLANG language, LPCSTR name)
{
    const HACCEL translated = satellite_accelerators(language, name);
    return translated ? translated : LoadAcceleratorsA(program_module(language), name);
}

HRSRC WINAPI BvFindResource(HBVLANG language, LPCSTR name, LPCSTR type)
{
    const HRSRC translated = find_in_satellite(language, name, type);
    return translated ? translated : FindResourceA(program_module(language), name, type);
}

HGLOBAL WINAPI BvLoadResource(HBVLANG language, HRSRC resource)
{
    return resource ? LoadResource(holder_of(language, resource), resource) : nullptr;
}

DWORD WINAPI BvSizeofResource(HBVLANG language, HRSRC resource)
{
    return resource ? SizeofResource(holder_of(language, resource), resource) : 0;
}

const void* WINAPI BvLoadResourceCustom(HBVLANG language, LPCSTR name, LPCSTR type, DWORD* size)
{
    const HRSRC resource = BvFindResource(language, name, type);
    const void* const bytes = LockResource(BvLoadResource(language, resource));
    if (bytes)
        store_optional(size, BvSizeofResource(language, resource));
    return bytes;
}

HBITMAP WINAPI BvLoadBitmap(HBVLANG language, LPCSTR name)
{
    return LoadBitmapA(program_module(language), name);
}

HICON WINAPI BvLoadIcon(HBVLANG language, LPCSTR name)
{
    return LoadIconA(program_module(language), name);
}

HANDLE WINAPI BvLoadImage(HBVLANG language, LPCSTR name, UINT type, int width, int height, UINT flags)
{
    return LoadImageA(program_module(language), name, type, width, height, flags);
}

HIMAGELIST WINAPI BvImageList_LoadImage(HBVLANG language, LPCSTR name, int width, int grow, COLORREF mask, UINT type,
                                        UINT flags)
{
    return ImageList_LoadImageA(program_module(language), name, width, grow, mask, type, flags);
}

HCURSOR WINAPI BvLoadCursor(HBVLANG language, LPCSTR name)
{
    if (language)
        return LoadCursorA(language->program, name);
    const bool is_system_cursor = IS_INTRESOURCE(name) && reinterpret_cast<UINT_PTR>(name) >= first_system_cursor;
    return LoadCursorA(is_system_cursor ? nullptr : kernel_state().instance, name);
}
