// Long names, files, folders and disk space.
#pragma once

#include "wrapzo/api.h"

BV_BEGIN_DECLS

// Like the system's functions of these names, but giving long names. The length, 0 on failure, or the size needed.
DWORD WINAPI BvGetLongPathName(LPCSTR path, LPSTR out, DWORD out_chars);
DWORD WINAPI BvGetFullPathName(LPCSTR path, DWORD buffer_chars, LPSTR buffer, LPSTR* file_part);
DWORD WINAPI BvGetTempPath(DWORD buffer_chars, LPSTR buffer);

// TRUE when the full, long form of the path was written.
BOOL WINAPI BvQualifyPath(LPCSTR path, LPSTR out, DWORD out_chars);

// A module's file, or its folder with the closing backslash. The length; 0 and an empty text on failure.
DWORD WINAPI BvGetModuleFileName(HMODULE module, LPSTR out, DWORD out_chars);
DWORD WINAPI BvGetModulePath(HMODULE module, LPSTR out, DWORD out_chars);

// Whether the file can be opened for reading, or could be if nobody else had it open. A folder does not count.
BOOL WINAPI BvDoesFileExist(LPCSTR path);

// The file's local time of last write: the DOS time in the high half, the DOS date in the low half. 0 on failure.
DWORD WINAPI BvDosGetDateTime(LPCSTR path);

// The local time: month << 24 | day << 16 | year, and hour << 24 | minute << 16 | second << 8 | hundredths.
HRESULT WINAPI BvGetDateTime(DWORD out[2]);

// Creates every missing folder of the path. After a failure the last error is ERROR_INVALID_DRIVE for a missing root,
// ERROR_FILENAME_EXCED_RANGE for a path that is too long, or the system's own.
BOOL WINAPI BvCreateDirectory(LPCSTR path, SECURITY_ATTRIBUTES* security);

// Creates the empty file folder + prefix + number + suffix with the first free number from 1 on (`number_format`
// null: "%d") and writes its name. E_INVALIDARG when the name does not fit or does not depend on the number.
HRESULT WINAPI BvCreateTempFileAndNameEx(LPCSTR folder, LPCSTR prefix, LPCSTR suffix, LPCSTR number_format, LPSTR out,
                                         int out_chars);
HRESULT WINAPI BvCreateTempFileAndName(LPCSTR folder, LPCSTR suffix, LPSTR out, int out_chars);

// Deletes the entries that match `pattern` (null: all), sub-folders only with `recurse`, and then the folder. A link
// within it is removed, never entered. BV_E_FILE_NAME when `path` is no folder, E_FAIL when anything stayed.
HRESULT WINAPI BvDeleteDirectory(LPCSTR path, LPCSTR pattern, BOOL recurse);

// Whether `path` is a folder in which a file can be created.
BOOL WINAPI BvIsDirectoryWritable(LPCSTR path);

// The free or total space where the path's folder part lies, in units of `unit` bytes (0: bytes), at most 0xFFFFFFFF.
// A failure gives 0, but 0xFFFFFFFF on a network path.
DWORD WINAPI BvGetDiskFreeSpace(LPCSTR path, DWORD unit);
DWORD WINAPI BvGetDiskTotalSpace(LPCSTR path, DWORD unit);

// A size as "512" and "1.50KB", or as "512 bytes" and "1.50 KB", in at most 64 characters. They return the length.
int WINAPI BvGetByteSizeText(LONGLONG size, LPSTR out);
int WINAPI BvGetByteSizeText2(LONGLONG size, LPSTR out);

BV_END_DECLS
