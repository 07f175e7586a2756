// Reading and writing the registry. A null key stands for one that could not be opened.
#pragma once

#include "kernel/handles.h"
#include "kernel/portable/text_sink.h"

#include <optional>
#include <span>

namespace wrapzo {

constexpr const char* products_key = "Software\\Brevant";

// A path that was cut names another key, so nothing here opens or deletes one.
using KeyPath = FixedText<MAX_PATH>;

// Appends "parent\name\major.minor".
TextSink& append_version_key(TextSink& path, const char* parent, const char* name, DWORD version);

// Null on failure.
OwnedKey open_key(HKEY parent, const char* path, REGSAM access = KEY_READ);
OwnedKey create_key(HKEY parent, const KeyPath& path);

// Deletes a key with all that is below it. S_OK when it is gone or never was, else E_FAIL.
HRESULT delete_key(HKEY parent, const KeyPath& path);

struct StoredValue {
    DWORD size;
    bool fits;
};

// Reads a value if it is of this type and fits, and zeroes the rest of the buffer. Nothing when there is no such value.
std::optional<StoredValue> read_value(HKEY key, const char* name, DWORD type, void* buffer, DWORD bytes);
std::optional<DWORD> read_number(HKEY key, const char* name);

// Reads a REG_SZ or REG_MULTI_SZ value that fits, terminates it within the buffer, and returns its length.
std::optional<int> read_text(HKEY key, const char* name, DWORD type, std::span<char> buffer);

bool write_value(HKEY key, const char* name, DWORD type, const void* data, DWORD bytes);
bool write_text(HKEY key, const char* name, const char* text);

} // namespace wrapzo
