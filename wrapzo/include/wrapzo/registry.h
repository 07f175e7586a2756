// Registry keys, COM server registration, and GUIDs as text.
#pragma once

#include "wrapzo/api.h"

BV_BEGIN_DECLS

// The number of sub-keys, or 0xFFFFFFFF when the key cannot be opened. The optional `name_chars` receives the size of
// a buffer that holds any of their names.
DWORD WINAPI BvRegGetSubKeyCount(HKEY key, LPCSTR sub_key, DWORD* name_chars);

// Deletes a key with all that is below it. Returns a Win32 error code.
LONG WINAPI BvRegDeleteKey(HKEY key, LPCSTR sub_key);

// Whether the user may create machine-wide keys.
BOOL WINAPI BvIsPowerUser(void);

// Registers a module as the in-process server of a class, or removes the class. E_FAIL when that did not work.
HRESULT WINAPI BvRegisterServer(HINSTANCE module, const CLSID* clsid, LPCSTR description, BOOL install);

// S_OK when the file's version resource says "OLESelfRegister", E_NOTIMPL when not, E_FAIL when it has none.
HRESULT WINAPI BvSelfRegister_IsSupported(LPCSTR path);

// Loads such a DLL and returns the result of its DllRegisterServer or DllUnregisterServer.
HRESULT WINAPI BvSelfRegister_Register(LPCSTR path, BOOL install);

// To and from the 36 lower-case characters without braces. Writing cuts; reading gives E_FAIL for an incomplete text.
HRESULT WINAPI BvGuidToString(const GUID* guid, LPSTR out, int out_chars);
HRESULT WINAPI BvGuidFromString(LPCSTR text, GUID* guid);

BV_END_DECLS
