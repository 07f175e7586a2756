// Numbers to and from text in the user's locale, and a few small text functions.
#pragma once

#include "wrapzo/api.h"

BV_BEGIN_DECLS

// Replaces every single-byte character `from`. Returns the length.
int WINAPI BvStringReplaceChars(LPSTR text, char from, char to);

// Removes leading and trailing white space. Returns the new length.
int WINAPI BvStripWhiteSpace(LPSTR text);

// Copies a text without that white space, cut to the buffer. Returns `out`, or null when nothing is left.
LPSTR WINAPI BvPrepareName(LPCSTR text, LPSTR out, int out_chars);

// Writes the code's four bytes, lowest first and "." for an unprintable one, and a terminator.
void WINAPI BvFourCCToString(DWORD code, LPSTR out);

// Decimal text of at most 64 characters, with the locale's grouping on request. They return the length.
int WINAPI BvLongToText(LONG value, LPSTR out, BOOL group);
int WINAPI BvDWordToText(DWORD value, LPSTR out, BOOL group);
int WINAPI BvLongLongToText(LONGLONG value, LPSTR out, BOOL group);
int WINAPI BvDWordLongToText(DWORDLONG value, LPSTR out, BOOL group);

// The value rounded half up to at most 9 decimals: in the locale's form with `group`, else with a plain ".".
// `out` must hold the result, whose length is returned.
int WINAPI BvDoubleToText(LPSTR out, double value, int decimals, BOOL group);

// Rewrite the first number in `digits` in the locale's form, keeping the text around it, and return the length:
// grouped without decimals; with its decimals but not grouped; grouped with `decimals` decimals (-1: its own).
int WINAPI BvFormatNumber(LPCSTR digits, LPSTR out, int out_chars);
int WINAPI BvFormatDecimalNumber(LPCSTR digits, LPSTR out, int out_chars);
int WINAPI BvFormatGroupDecimalNumber(LPCSTR digits, LPSTR out, int out_chars, int decimals);

// Parse digits after optional blanks, skipping thousands separators; the value wraps on overflow.
// The optional `end` receives the first character not used.
DWORD WINAPI BvTextToDWordToken(LPCSTR text, LPCSTR* end);
DWORDLONG WINAPI BvTextToDWordLongToken(LPCSTR text, LPCSTR* end);

// The same for hexadecimal digits after an optional "0x".
DWORD WINAPI BvHexToDWordToken(LPCSTR text, LPCSTR* end);
DWORDLONG WINAPI BvHexToDWordLongToken(LPCSTR text, LPCSTR* end);

// Parse the word up to the next blank, where `end` then points; "-12" and "(12)" are negative.
// The double form leaves `end` at the start of a word that is no number.
LONG WINAPI BvTextToLongToken(LPCSTR text, LPCSTR* end);
LONGLONG WINAPI BvTextToLongLongToken(LPCSTR text, LPCSTR* end);
double WINAPI BvTextToDoubleToken(LPCSTR text, LPCSTR* end);

// As above, with `fallback` for a text that does not start with a number, and limited to minimum..maximum.
// The signed forms leave `end` where the number ended.
DWORD WINAPI BvTextToDWordTokenEx(LPCSTR text, DWORD fallback, DWORD minimum, DWORD maximum, LPCSTR* end);
DWORDLONG WINAPI BvTextToDWordLongTokenEx(LPCSTR text, DWORDLONG fallback, DWORDLONG minimum, DWORDLONG maximum,
                                          LPCSTR* end);
DWORD WINAPI BvHexToDWordTokenEx(LPCSTR text, DWORD fallback, DWORD minimum, DWORD maximum, LPCSTR* end);
DWORDLONG WINAPI BvHexToDWordLongTokenEx(LPCSTR text, DWORDLONG fallback, DWORDLONG minimum, DWORDLONG maximum,
                                         LPCSTR* end);
LONG WINAPI BvTextToLongTokenEx(LPCSTR text, LONG fallback, LONG minimum, LONG maximum, LPCSTR* end);
LONGLONG WINAPI BvTextToLongLongTokenEx(LPCSTR text, LONGLONG fallback, LONGLONG minimum, LONGLONG maximum,
                                        LPCSTR* end);
double WINAPI BvTextToDoubleTokenEx(LPCSTR text, double fallback, double minimum, double maximum, LPCSTR* end);

BV_END_DECLS
