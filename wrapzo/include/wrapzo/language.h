// Language handles, their strings and scratch texts, and the kernel's copy of the user's locale settings.
#pragma once

#include "wrapzo/api.h"

BV_BEGIN_DECLS

// Opens a handle on a module. A file beside it with the extension LNG becomes the satellite module: it is loaded for
// its resources only, and used once BvLang_UpdateKernelLCID enables it. A scratch size of 0 means 8192 bytes.
HRESULT WINAPI BvLang_Open(HBVLANG* out, HINSTANCE instance, LCID lcid, int scratch_bytes);

// Frees a handle (null is accepted) and all that it holds.
HRESULT WINAPI BvLang_Close(HBVLANG language);

// The satellite module when it is loaded and enabled, else the program module.
HINSTANCE WINAPI BvLang_InstFromLang(HBVLANG language);

// The enabled satellite module when it holds the resource in the handle's language, else the program module.
HINSTANCE WINAPI BvFindResInstance(HBVLANG language, LPCSTR name, LPCSTR type);

// The handle's locale id; 0 for a null handle.
LCID WINAPI BvLang_GetLCID(HBVLANG language);

// Writes the three-letter name of the handle's language. FALSE for a null handle.
BOOL WINAPI BvLang_GetLangAbbrev(HBVLANG language, LPSTR out, int out_chars);

// Sets the locale id (0: US English) here and on the kernel's own handle; any but English enables their satellites.
BOOL WINAPI BvLang_UpdateKernelLCID(HBVLANG language, LCID lcid, DWORD unused);

// Makes `module` the satellite of this handle and of the kernel's own. BvKernel_Terminate frees it.
BOOL WINAPI BvLang_ChangeLangInst(HBVLANG language, HMODULE module);

// Whether the primary language is English.
BOOL WINAPI BvLang_IsLCIDEnglish(LCID lcid);

// Lists the languages of the enabled satellite's version resource, as "DEU,FRA". Returns the length.
int WINAPI BvEnumResourceLanguages(HBVLANG language, UINT id, LPSTR out, int out_chars);

// The language chosen for a product version (major << 24 | minor << 16), kept in the machine's registry.
// Loading gives the language with its default sub-language.
BOOL WINAPI BvLang_LoadUserLCIDMetric(LPCSTR product, DWORD version, LCID* lcid);
BOOL WINAPI BvLang_SaveUserLCIDMetric(LPCSTR product, DWORD version, LCID lcid);

// A slice of the handle's scratch buffer, valid until the buffer wraps round to it.
// Null for a null handle and for more than the whole buffer.
LPSTR WINAPI BvGetStringBuffer(HBVLANG language, int bytes);

// The text converted into a scratch slice, cut to the size of the buffer. Empty for a null handle.
LPCWSTR WINAPI BvGetWideFromPrintString(HBVLANG language, LPCSTR text);
LPCSTR WINAPI BvGetPrintFromWideString(HBVLANG language, LPCWSTR text);

// The text itself, since the library's texts are multi-byte already. Empty for a null handle.
LPCSTR WINAPI BvGetMultiByteFromPrintString(HBVLANG language, LPCSTR text);
LPCSTR WINAPI BvGetPrintFromMultiByteString(HBVLANG language, LPCSTR text);

// Loads a string resource, the satellite's first, without a leading "^*". Returns the length, 0 when there is none.
int WINAPI BvLoadString(HBVLANG language, UINT id, LPSTR out, int out_chars);

// The same into a scratch slice; empty when there is none.
LPCSTR WINAPI BvGetString(HBVLANG language, UINT id);

// Registers built-in texts for the ids from `first_id` on; they must outlive the registration.
// E_INVALIDARG when the range overlaps a registered one or ends just below one.
HRESULT WINAPI BvLang_AddStringTable(HBVLANG language, const LPCSTR* texts, int count, UINT first_id);

// Forgets all built-in tables; texts from BvGetString2 become invalid.
void WINAPI BvLang_DestroyStringTables(HBVLANG language);

// A built-in text, or the string resource that replaces it. Null for a handle without tables and for an empty text;
// an id in no table gives a text that says so.
LPCSTR WINAPI BvGetString2(HBVLANG language, UINT id);

// Copies that text and returns `out_chars`; 0 when the handle has no tables or `out` is null.
int WINAPI BvLoadString2(HBVLANG language, UINT id, LPSTR out, int out_chars);

typedef struct BVINATNAME {
    char text[64];
    int length;
} BVINATNAME;

typedef struct BVINATSIGN {
    char text[8];
    int length;
} BVINATSIGN;

typedef struct BVINTERNATIONALS {
    DWORD size;
    LCID system_lcid;
    DWORD language;
    BVINATNAME language_name;
    BVINATNAME english_language_name;
    DWORD country;
    BVINATNAME country_name;
    BVINATNAME english_country_name;
    BVINATSIGN negative_sign;
    BVINATSIGN minus;
    BVINATSIGN thousands_separator;
    BVINATSIGN decimal_sign;
    DWORD grouping;
    DWORD fractional_digits;
    DWORD leading_zero;
    BVINATSIGN time_separator;
    BVINATSIGN list_separator;
    DWORD measurement_system;
    BVINATSIGN timecode_whole;
    BVINATSIGN timecode_non_drop;
    BVINATSIGN timecode_drop;
    char abbreviation[4];
    int abbreviation_length;
    DWORD reserved;
    BVINATSIGN measure_beat;
    BVINATSIGN beat_tick;
} BVINTERNATIONALS;

// Copies at most `out_bytes` of the locale record. With a null `out`, reads the user's settings again instead and
// redefines the time-format tokens.
HRESULT WINAPI BvLang_GetInternationals(BVINTERNATIONALS* out, int out_bytes);

#define BV_INAT_SYSTEM_LCID 0
#define BV_INAT_LANGUAGE 1
#define BV_INAT_LANGUAGE_NAME 2
#define BV_INAT_ENGLISH_LANGUAGE_NAME 3
#define BV_INAT_COUNTRY 4
#define BV_INAT_DECIMAL_SIGN 24
#define BV_INAT_LIST_SEPARATOR 40
#define BV_INAT_TIME_SEPARATOR 60
#define BV_INAT_TIMECODE_WHOLE 100
#define BV_INAT_TIMECODE_NON_DROP 101
#define BV_INAT_TIMECODE_DROP 102
#define BV_INAT_MEASURE_BEAT 120
#define BV_INAT_BEAT_TICK 121

// One item of the record: a number, or the length of a text, which is copied to `out` if that is given (64
// characters for a name, else 8). 0 for an unknown code.
int WINAPI BvGetInat(int code, LPSTR out);

// Stores the record's three-letter language abbreviation (null or empty: "ENU") and returns its length.
int WINAPI BvSetLangID(LPCSTR abbreviation);

BV_END_DECLS
