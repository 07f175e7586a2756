// Result codes. They have the HRESULT layout: 0 is success, 1 is "no" from a query, negative values are errors.
// This header also stands alone on systems without <windows.h>.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <stdint.h>

typedef int32_t HRESULT;

#define SUCCEEDED(result) ((HRESULT)(result) >= 0)
#define FAILED(result) ((HRESULT)(result) < 0)

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL ((HRESULT)0x80004001)
#define E_NOINTERFACE ((HRESULT)0x80004002)
#define E_POINTER ((HRESULT)0x80004003)
#define E_FAIL ((HRESULT)0x80004005)
#define E_UNEXPECTED ((HRESULT)0x8000FFFF)
#define E_HANDLE ((HRESULT)0x80070006)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_INVALIDARG ((HRESULT)0x80070057)
#endif

// Codes for which BvErrorHandler_GetHresultString has a message.
#define BV_E_INVALID_DEVICE ((HRESULT)0x800404B0)
#define BV_E_DISK_FULL ((HRESULT)0x8004E002)
#define BV_E_BUSY ((HRESULT)0x8004E005)
#define BV_E_FILE_CREATE ((HRESULT)0x8004E006)
#define BV_E_FILE_OPEN ((HRESULT)0x8004E007)
#define BV_E_FILE_READ ((HRESULT)0x8004E008)
#define BV_E_FILE_WRITE ((HRESULT)0x8004E009)
#define BV_E_NOT_FOUND ((HRESULT)0x8004E00A)
#define BV_E_FILE_CORRUPT ((HRESULT)0x8004E00B)
#define BV_E_CANCELLED ((HRESULT)0x8004E00C)
#define BV_E_FILE_NAME ((HRESULT)0x8004E00D)
#define BV_E_RESOURCE_MISSING ((HRESULT)0x8004E00E)
#define BV_E_UNSUPPORTED_FORMAT ((HRESULT)0x8004E016)
#define BV_E_TOO_MANY_FILES ((HRESULT)0x8004E026)
#define BV_E_FILE_EXISTS ((HRESULT)0x8004E032)
#define BV_E_UNSUPPORTED_FILE_TYPE ((HRESULT)0x8004E033)
#define BV_E_PLUGIN_NOT_INITIALIZED ((HRESULT)0x8004E047)
#define BV_E_FILE_IN_USE ((HRESULT)0x8004E05A)

// Codes without a message.
#define BV_E_BUFFER_TOO_SMALL ((HRESULT)0x8004E03C)
#define BV_E_HELP_SHOWN ((HRESULT)0x8004E070)
#define BV_E_FOLDER_NOT_WRITABLE ((HRESULT)0x8004E071)
#define BV_E_NOT_AN_ARCHIVE ((HRESULT)0x8004E0B0)
#define BV_E_NO_SPACE ((HRESULT)0x8004E0C8)

// The archive engine's own meanings of two numbers whose messages say something else.
#define BV_E_ARCHIVE_MISSING ((HRESULT)0x8004E032)
#define BV_E_PAUSED ((HRESULT)0x8004E050)
