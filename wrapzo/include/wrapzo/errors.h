// Messages for result codes, the details that go with them, and diagnostic dumps.
#pragma once

#include "wrapzo/api.h"

BV_BEGIN_DECLS

typedef struct BVERRORROW {
    HRESULT code;
    LPCSTR message; // a text, a kernel string id (MAKEINTRESOURCEA), or null for no text
} BVERRORROW;

// Adds rows that are searched before the built-in ones; they must live as long as the process.
// S_FALSE, and nothing is added, when 32 tables are registered already.
HRESULT WINAPI BvErrorHandler_AddErrorTable(const BVERRORROW* rows, int count);

// The unformatted message of a code, or null.
LPCSTR WINAPI BvErrorHandler_GetHresultString(HRESULT code);

// A prefix followed by the code's message, in a buffer that the next call overwrites. `context` is the prefix, or the
// number 0 to 44 of a built-in one (MAKEINTRESOURCEA); `argument` fills its "%s".
LPCSTR WINAPI BvErrorHandler_GetErrorMessage(LPCSTR context, HRESULT code, LPCSTR argument);

// Shows that message with the collected details, clears them, and returns the box's answer.
// BV_E_CANCELLED shows and clears nothing and gives IDOK.
int WINAPI BvErrorHandler_MsgBox(HWND owner, UINT type, LPCSTR context, HRESULT code, LPCSTR argument, BOOL warning);

// Clears the details, their owner and the last code.
HRESULT WINAPI BvErrorHandler_DetailsInit(void);

// Adds a formatted line to the details. The first thread to add one owns them; another thread is refused with E_FAIL
// unless it gives the last code. E_FAIL too when the details would reach 8192 characters.
HRESULT BvErrorHandler_DetailsAddString(HRESULT code, LPCSTR format, ...);

// The code of the last accepted details line.
HRESULT WINAPI BvErrorHandler_GetLastError(void);

// The result code for a GetLastError or CommDlgExtendedError value; E_FAIL when there is no better one.
HRESULT WINAPI BvErrorHandler_TranslateWin32Error(DWORD error);
HRESULT WINAPI BvErrorHandler_TranslateCommDlgError(DWORD error);

// Memory as lines of 8 bytes or of 4 words; what cannot be read shows as dots. They return the characters written.
int WINAPI BvErrorHandler_DumpHex(LPSTR out, int out_chars, const void* address, int bytes);
int WINAPI BvErrorHandler_DumpHexDWords(LPSTR out, int out_chars, const DWORD* words, int count);

#define BV_STACK_UNREADABLE 0x1
#define BV_STACK_LOW_MODULE 0x2 // a word points into a module loaded at or below 0x10000000
#define BV_STACK_HIGH_MODULE 0x4

// One line a word, with the allocation and module that it points into. The optional `flags` receives the BV_STACK_
// bits met, and `module_hits` the number of words that point into low modules.
int WINAPI BvErrorHandler_DumpStack(LPSTR out, int out_chars, const DWORD* stack, int count, DWORD* flags,
                                    int* module_hits);

#define BV_DUMP_EXCEPTION 0x01
#define BV_DUMP_MODULE 0x02
#define BV_DUMP_REGISTERS 0x04
#define BV_DUMP_CODE 0x08
#define BV_DUMP_STACK 0x10
#define BV_DUMP_THREAD 0x20

// A crash report of the BV_DUMP_ sections given (0: all). Returns the characters written.
int WINAPI BvErrorHandler_DumpExceptionRecord(LPSTR out, int out_chars, LPCSTR thread_name,
                                              const EXCEPTION_POINTERS* exception, DWORD sections);

BV_END_DECLS
