// Paths as text. Only the backslash and the colon separate, and a double-byte character is never split.
#pragma once

#include "wrapzo/api.h"

BV_BEGIN_DECLS

// What follows the last separator.
LPSTR WINAPI BvGetFileNamePtrA(LPCSTR path);
LPWSTR WINAPI BvGetFileNamePtrW(LPCWSTR path);

// The last "." of a file name; its terminator when there is none or a blank follows it.
LPSTR WINAPI BvGetFileNameExtensionPtrA(LPCSTR name);
LPWSTR WINAPI BvGetFileNameExtensionPtrW(LPCWSTR name);

// TRUE when the name holds no character that file names forbid. With `fix`, each such character becomes "_".
BOOL WINAPI BvValidateFileName(LPSTR name, BOOL fix);

// Make the path end with a backslash, or take one off. The new length; 0 when the path is empty or does not fit.
int WINAPI BvAddSlashToPathName(LPSTR path, int buffer_chars);
int WINAPI BvRemoveSlashFromPathNameEnd(LPSTR path, int buffer_chars);

// Gives the path this extension (with or without its "."), cut to the buffer. Returns the new length.
int WINAPI BvAddExtensionToPathName(LPSTR path, int buffer_chars, LPCSTR extension);

// The length of the folder part, or of the root (drive, or server and share), with its closing separator.
// The text is copied only when it fits.
int WINAPI BvGetPathNameFromFilePath(LPCSTR path, LPSTR out, int out_chars);
int WINAPI BvGetRootPathFromFilePath(LPCSTR path, LPSTR out, int out_chars);

// The whole trailing components that `path` shares with `reference`, ignoring case.
LPSTR WINAPI BvGetFileNamePtrRelative(LPCSTR reference, LPCSTR path);

// The folder in front of those components. E_FAIL when it had to be cut.
HRESULT WINAPI BvGetBasePathRelative(LPCSTR reference, LPCSTR path, LPSTR out, int out_chars);

// Exchanges the prefix `old_base` for `new_base`. E_FAIL with a cut text when `out` is too small, and with an empty
// one when the prefix is not there or the result passes 259 characters.
HRESULT WINAPI BvReplaceBasePathRelative(LPCSTR path, LPCSTR old_base, LPCSTR new_base, LPSTR out, int out_chars);

// Case-sensitive match with "?" and "*". "*" alone matches all; otherwise it never passes a "." of the name.
BOOL WINAPI BvIsMatchWildCard(LPCSTR pattern, LPCSTR name);

BV_END_DECLS
