// A language handle's texts: scratch slices, string resources and built-in tables.
#include "kernel/language.h"

#include "kernel/encoding.h"
#include "kernel/list.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

namespace wrapzo {
namespace {

constexpr int scratch_reserve = 1024;
constexpr int longest_table_text = 1024;
constexpr UINT strings_per_block = 16;

struct StringTable {
    const char* const* built_in;
    const char** cache; // null until first asked for; then the built-in text or a heap copy of a resource
    int count;
    UINT first_id;
    UINT end_id;
};

// Where the next slice begins. It has room for `bytes` and for the reserve.
char* next_slice(BVLANG& language, int bytes)
{
    if (language.scratch_offset > language.scratch_bytes - std::max(bytes, scratch_reserve))
        language.scratch_offset = 0;
    return &language.scratch[language.scratch_offset];
}

void use_slice(BVLANG& language, int bytes)
{
    language.scratch_offset += round_up_to_words(bytes + 1);
}

// A string block holds 16 texts, each behind its length.
std::wstring_view satellite_string(HBVLANG language, UINT id)
{
    const auto bytes = satellite_bytes(language, MAKEINTRESOURCEA(id / strings_per_block + 1), RT_STRING);
    std::wstring_view rest(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    for (UINT skipped = id % strings_per_block; !rest.empty() && rest.front() < rest.size(); --skipped) {
        if (skipped == 0)
            return rest.substr(1, rest.front());
        rest.remove_prefix(1 + rest.front());
    }
    return {};
}

const char* unless_empty(const char* text)
{
    return text && *text ? text : nullptr;
}

const char* cached_text(HBVLANG language, const StringTable& table, UINT id)
{
    const char*& cached = table.cache[id - table.first_id];
    char text[longest_table_text];
    if (!cached && BvLoadString(language, id, text, sizeof text) > 0)
        cached = _strdup(text);
    if (!cached)
        cached = unless_empty(table.built_in[id - table.first_id]);
    return cached;
}

} // namespace
} // namespace wrapzo

using namespace wrapzo;

LPSTR WINAPI BvGetStringBuffer(HBVLANG language, int bytes)
{
    if (!language || bytes < 0 || bytes > language->scratch_bytes)
        return nullptr;
    const std::scoped_lock lock(language->lock);
    char* const slice = next_slice(*language, bytes);
    if (bytes == 0)
        *slice = '\0';
    use_slice(*language, bytes);
    return slice;
}

LPCWSTR WINAPI BvGetWideFromPrintString(HBVLANG language, LPCSTR text)
{
    if (!language || !text)
        return L"";
    const int chars = std::min<int>(wide_length(text) + 1, language->scratch_bytes / sizeof(wchar_t));
    auto* const slice = reinterpret_cast<wchar_t*>(BvGetStringBuffer(language, chars * sizeof(wchar_t)));
    to_wide(slice, chars, text);
    return slice;
}

LPCSTR WINAPI BvGetPrintFromWideString(HBVLANG language, LPCWSTR text)
{
    if (!language || !text)
        return "";
    const int chars = std::min(ansi_length(text) + 1, language->scratch_bytes);
    char* const slice = BvGetStringBuffer(language, chars);
    to_ansi(slice, chars, text);
    return slice;
}

LPCSTR WINAPI BvGetMultiByteFromPrintString(HBVLANG language, LPCSTR text)
{
    return language ? text : "";
}

LPCSTR WINAPI BvGetPrintFromMultiByteString(HBVLANG language, LPCSTR text)
{
    return language ? text : "";
}

int WINAPI BvLoadString(HBVLANG language, UINT id, LPSTR out, int out_chars)
{
    if (!out || out_chars < 1)
        return 0;
    int length = to_ansi(out, out_chars, satellite_string(language, id), WC_COMPOSITECHECK);
    if (length == 0)
        length = LoadStringA(program_module(language), id, out, out_chars);
    return copy_text(out, out_chars, without_marker({out, out + length}));
}

LPCSTR WINAPI BvGetString(HBVLANG language, UINT id)
{
    if (!language)
        return "";
    const std::scoped_lock lock(language->lock);
    char* const slice = next_slice(*language, 0);
    use_slice(*language, BvLoadString(language, id, slice, language->scratch_bytes - language->scratch_offset));
    return slice;
}

HRESULT WINAPI BvLang_AddStringTable(HBVLANG language, const LPCSTR* texts, int count, UINT first_id)
{
    if (!language || !texts || count < 0)
        return E_INVALIDARG;
    const std::scoped_lock lock(language->lock);
    if (!language->tables &&
        FAILED(BvList_CreateExZ(&language->tables, sizeof(StringTable), 0, 0, BV_LIST_VALUES, 0, 0, 0)))
        return E_OUTOFMEMORY;
    const UINT end_id = first_id + count;
    for (const StringTable& table : items_of<StringTable>(language->tables)) {
        if (first_id < table.end_id && end_id >= table.first_id)
            return E_INVALIDARG;
    }

    Block<const char*> cache = allocate<const char*>(count);
    const StringTable table = {texts, cache.get(), count, first_id, end_id};
    if (!cache || FAILED(BvList_InsertList(language->tables, -1, &table, 1)))
        return E_OUTOFMEMORY;
    // Without a satellite, a resource only stands in for a text that is not built in.
    if (!language->satellite)
        std::transform(texts, texts + count, table.cache, unless_empty);
    static_cast<void>(cache.release());
    return S_OK;
}

void WINAPI BvLang_DestroyStringTables(HBVLANG language)
{
    if (!language)
        return;
    const std::scoped_lock lock(language->lock);
    const OwnedList tables(std::exchange(language->tables, nullptr));
    if (!tables)
        return;
    for (const StringTable& table : items_of<StringTable>(tables.get())) {
        const Block<const char*> cache(table.cache);
        for (int index = 0; index < table.count; ++index) {
            if (cache[index] != table.built_in[index])
                std::free(const_cast<char*>(cache[index]));
        }
    }
}

LPCSTR WINAPI BvGetString2(HBVLANG language, UINT id)
{
    if (!language)
        return nullptr;
    const std::scoped_lock lock(language->lock);
    if (!language->tables)
        return nullptr;
    for (const StringTable& table : items_of<StringTable>(language->tables)) {
        if (id >= table.first_id && id < table.end_id)
            return cached_text(language, table, id);
    }
    static char complaint[64];
    return TextSink(complaint).print("BvGetString2(uId=%d, ERROR)", static_cast<int>(id)).c_str();
}

int WINAPI BvLoadString2(HBVLANG language, UINT id, LPSTR out, int out_chars)
{
    if (!language || !language->tables || !out)
        return 0;
    copy_text(out, out_chars, or_empty(BvGetString2(language, id)));
    return out_chars;
}
