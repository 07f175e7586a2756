// Metrics: a product's numbered settings in the registry. Negative numbers are the machine's, the others the user's.
// A version is major << 24 | minor << 16. Without a key, reads give their defaults and writes E_FAIL.
#pragma once

#include "wrapzo/api.h"

BV_BEGIN_DECLS

// Open the keys of a product or of a service, or their optional sub-key. They succeed even when a key cannot be made.
HRESULT WINAPI BvMetric_Open(HBVMETRIC* out, LPCSTR product, DWORD version, LPCSTR sub_key);
HRESULT WINAPI BvMetric_OpenService(HBVMETRIC* out, LPCSTR service, DWORD version, LPCSTR sub_key);

// BvMetric_Open for the product and version of another handle; E_FAIL when it has none.
HRESULT WINAPI BvMetric_OpenSubKey(HBVMETRIC* out, HBVMETRIC metric, LPCSTR sub_key);

// Frees a handle; null is accepted.
HRESULT WINAPI BvMetric_Close(HBVMETRIC metric);

// Delete keys with all that is below them. E_FAIL when one stays; deleting what does not exist succeeds.
HRESULT WINAPI BvMetric_CloseAndDeleteKey(HBVMETRIC metric);
HRESULT WINAPI BvMetric_DeleteAll(LPCSTR product, DWORD version);
HRESULT WINAPI BvMetric_DeleteAllService(LPCSTR service, DWORD version);
HRESULT WINAPI BvMetric_DeleteKey(LPCSTR product, DWORD version, LPCSTR sub_key);
HRESULT WINAPI BvMetric_DeleteKeyService(LPCSTR service, DWORD version, LPCSTR sub_key);

// A number, 0 when missing.
LONG WINAPI BvGetMetric(HBVMETRIC metric, int id);

// A number or `fallback`, limited to minimum..maximum unless they are equal or there is no key.
LONG WINAPI BvGetMetricEx(HBVMETRIC metric, int id, LONG minimum, LONG maximum, LONG fallback);

// A number or `fallback`, reduced to 0 or 1 unless there is no key.
BOOL WINAPI BvGetMetricBool(HBVMETRIC metric, int id, BOOL fallback);

// Reads bytes and zeroes the rest of the buffer. Returns their number; 0 when they are missing or do not fit.
DWORD WINAPI BvGetMetricBinary(HBVMETRIC metric, int id, void* buffer, DWORD bytes);

// The same, with the value's size in *size. S_FALSE when it is missing, BV_E_BUFFER_TOO_SMALL when it does not fit,
// BV_E_NOT_FOUND without a key.
HRESULT WINAPI BvGetMetricBinaryEx(HBVMETRIC metric, int id, void* buffer, DWORD bytes, DWORD* size);

// Read a text or a list of texts, always terminated, and return the length. The optional `fallback` stands in for a
// value that is missing, too long, or empty without `keep_empty`.
int WINAPI BvGetMetricStringEx(HBVMETRIC metric, int id, LPSTR buffer, int chars, LPCSTR fallback, BOOL keep_empty);
int WINAPI BvGetMetricMultiStringEx(HBVMETRIC metric, int id, LPSTR buffer, int bytes, LPCSTR fallback,
                                    BOOL keep_empty);

// Write a setting. Each type has its own settings, whatever their numbers.
HRESULT WINAPI BvSetMetric(HBVMETRIC metric, int id, LONG value);
HRESULT WINAPI BvSetMetricBinary(HBVMETRIC metric, int id, const void* data, DWORD bytes);
HRESULT WINAPI BvSetMetricString(HBVMETRIC metric, int id, LPCSTR text);
HRESULT WINAPI BvSetMetricMultiString(HBVMETRIC metric, int id, LPCSTR data, DWORD bytes);

// S_OK when the setting of that REG_ type exists, else S_FALSE.
HRESULT WINAPI BvDoesMetricExist(HBVMETRIC metric, int id, DWORD type);

// Deletes it. E_FAIL when that fails, S_FALSE without a key.
HRESULT WINAPI BvDeleteMetric(HBVMETRIC metric, int id, DWORD type);

BV_END_DECLS
