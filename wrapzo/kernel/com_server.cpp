// Registering COM servers, and GUIDs as text.
#include "wrapzo/registry.h"

#include "kernel/registry.h"
#include "wrapzo/files.h"

#include <cstdio>

namespace wrapzo {
namespace {

constexpr int guid_chars = 37;
constexpr int guid_conversions = 10;

bool register_class(HKEY classes, const KeyPath& name, HINSTANCE module, const char* description)
{
    char path[MAX_PATH];
    if (BvGetModuleFileName(module, path, sizeof path) == 0)
        return false;
    const OwnedKey class_key = create_key(classes, name);
    const OwnedKey server = create_key(class_key.get(), KeyPath("InProcServer32"));
    return write_text(class_key.get(), nullptr, description) && write_text(server.get(), nullptr, path) &&
           write_text(server.get(), "ThreadingModel", "Both");
}

OwnedModule load_quietly(const char* path)
{
    const UINT mode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    OwnedModule module(LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    SetErrorMode(mode);
    return module;
}

} // namespace
} // namespace wrapzo

using namespace wrapzo;

HRESULT WINAPI BvRegisterServer(HINSTANCE module, const CLSID* clsid, LPCSTR description, BOOL install)
{
    const OwnedKey classes = open_key(HKEY_CLASSES_ROOT, "CLSID", MAXIMUM_ALLOWED);
    if (!classes || !clsid)
        return E_FAIL;
    char text[guid_chars];
    BvGuidToString(clsid, text, sizeof text);
    KeyPath name;
    name.print("{%s}", CharUpperA(text));
    if (!install)
        return delete_key(classes.get(), name);
    return register_class(classes.get(), name, module, description) ? S_OK : E_FAIL;
}

HRESULT WINAPI BvSelfRegister_IsSupported(LPCSTR path)
{
    DWORD unused = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &unused);
    if (size == 0)
        return E_FAIL;
    const Block<BYTE> version = allocate<BYTE>(size);
    void* value = nullptr;
    UINT length = 0;
    if (!version || !GetFileVersionInfoA(path, 0, size, version.get()) ||
        !VerQueryValueA(version.get(), "\\VarFileInfo\\Translation", &value, &length) || length < 2 * sizeof(WORD))
        return E_NOTIMPL;

    const auto* const translation = static_cast<const WORD*>(value);
    FixedText<MAX_PATH> entry;
    entry.print("\\StringFileInfo\\%04X%04X\\OLESelfRegister", translation[0], translation[1]);
    return VerQueryValueA(version.get(), entry.c_str(), &value, &length) ? S_OK : E_NOTIMPL;
}

HRESULT WINAPI BvSelfRegister_Register(LPCSTR path, BOOL install)
{
    if (const HRESULT supported = BvSelfRegister_IsSupported(path); supported != S_OK)
        return supported;
    const OwnedModule module = load_quietly(path);
    if (!module)
        return E_FAIL;
    auto* const entry =
        find_function<HRESULT WINAPI()>(module.get(), install ? "DllRegisterServer" : "DllUnregisterServer");
    return entry ? entry() : E_NOTIMPL;
}

HRESULT WINAPI BvGuidToString(const GUID* guid, LPSTR out, int out_chars)
{
    const BYTE* const tail = guid->Data4;
    TextSink(out, out_chars)
        .print("%08lx-%04x-%04x-%04x-%02x%02x%02x%02x%02x%02x", guid->Data1, guid->Data2, guid->Data3,
               tail[0] << 8 | tail[1], tail[2], tail[3], tail[4], tail[5], tail[6], tail[7]);
    return S_OK;
}

HRESULT WINAPI BvGuidFromString(LPCSTR text, GUID* guid)
{
    GUID read = {};
    BYTE* const tail = read.Data4;
    WORD group = 0;
    if (std::sscanf(or_empty(text), "%8lx-%4hx-%4hx-%4hx-%2hhx%2hhx%2hhx%2hhx%2hhx%2hhx", &read.Data1, &read.Data2,
                    &read.Data3, &group, &tail[2], &tail[3], &tail[4], &tail[5], &tail[6],
                    &tail[7]) != guid_conversions)
        return E_FAIL;
    tail[0] = HIBYTE(group);
    tail[1] = LOBYTE(group);
    *guid = read;
    return S_OK;
}
