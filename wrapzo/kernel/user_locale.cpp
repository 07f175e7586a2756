#include "kernel/user_locale.h"

#include "kernel/encoding.h"
#include "kernel/format.h"
#include "kernel/kernel_strings.h"
#include "kernel/portable/number_text.h"
#include "kernel/tokens.h"
#include "wrapzo/format.h"

#include <algorithm>
#include <cstring>

static_assert(sizeof(BVINTERNATIONALS) == 448);
static_assert(offsetof(BVINTERNATIONALS, grouping) == 336 && offsetof(BVINTERNATIONALS, abbreviation) == 412);

namespace wrapzo {
namespace {

constexpr int longest_text = 2048;
constexpr UINT leading_negative_sign = 1;

BVINTERNATIONALS record;

template <typename Item>
std::string_view view(const Item& item)
{
    return {item.text, item.text + item.length};
}

template <typename Item>
void assign(Item& item, const char* text)
{
    item.length = copy_text(item.text, sizeof item.text, text);
}

template <typename Item>
void read_text(Item& item, LCTYPE type)
{
    char text[MAX_PATH] = "";
    GetLocaleInfoA(LOCALE_USER_DEFAULT, type, text, sizeof text);
    assign(item, text);
}

DWORD read_number(LCTYPE type)
{
    BVINATNAME item;
    read_text(item, type);
    // The system writes the language number, and only that, in hexadecimal.
    return static_cast<DWORD>(
        (type == LOCALE_ILANGUAGE ? parse_hexadecimal(item.text) : parse_unsigned(item.text, {})).value);
}

void read_user_settings()
{
    record = {sizeof record, GetSystemDefaultLCID()};
    record.language = read_number(LOCALE_ILANGUAGE);
    read_text(record.language_name, LOCALE_SLANGUAGE);
    read_text(record.english_language_name, LOCALE_SENGLANGUAGE);
    record.country = read_number(LOCALE_ICOUNTRY);
    read_text(record.country_name, LOCALE_SCOUNTRY);
    read_text(record.english_country_name, LOCALE_SENGCOUNTRY);
    read_text(record.negative_sign, LOCALE_SNEGATIVESIGN);
    assign(record.minus, "-");
    read_text(record.thousands_separator, LOCALE_STHOUSAND);
    read_text(record.decimal_sign, LOCALE_SDECIMAL);
    record.grouping = read_number(LOCALE_SGROUPING);
    record.fractional_digits = read_number(LOCALE_IDIGITS);
    record.leading_zero = read_number(LOCALE_ILZERO);
    read_text(record.time_separator, LOCALE_STIME);
    read_text(record.list_separator, LOCALE_SLIST);
    record.measurement_system = read_number(LOCALE_IMEASURE);
}

void define_separator(BVINATSIGN& item, const char* token, const char* text)
{
    assign(item, text);
    BvPrintF_AddToken(token, text);
}

template <typename... Signs>
void define_label(const char* token, Text format, const Signs&... separators)
{
    char label[MAX_PATH];
    format_text(label, kernel_text(format), separators.text...);
    BvPrintF_AddToken(token, label);
}

void define_time_formats()
{
    BVINATSIGN& whole = record.timecode_whole;
    define_separator(whole, "SMPTE.Whole", ":");
    define_separator(record.timecode_non_drop, "SMPTE.NonDrop", ".");
    define_separator(record.timecode_drop, "SMPTE.Drop", ",");
    define_label("SMPTE.Label.NonDrop", Text::timecode_label, whole, whole, record.timecode_non_drop);
    define_label("SMPTE.Label.Drop", Text::timecode_label, whole, whole, record.timecode_drop);
    define_label("SMPTE.Label.NonDrop.Full", Text::timecode_full_label, whole, whole, record.timecode_non_drop);
    define_label("SMPTE.Label.Drop.Full", Text::timecode_full_label, whole, whole, record.timecode_drop);

    define_separator(record.measure_beat, "m.b", ".");
    define_separator(record.beat_tick, "b.t", ".");
    define_label("MusicTime.Label", Text::music_label, record.measure_beat, record.beat_tick);
    define_label("MusicTime.Label.Full", Text::music_full_label, record.measure_beat, record.beat_tick);
}

bool append_number(TextSink& out, const char* number, int decimals, bool grouped)
{
    const NUMBERFMTA format = {static_cast<UINT>(decimals),     record.leading_zero,
                               grouped ? record.grouping : 0,   record.decimal_sign.text,
                               record.thousands_separator.text, leading_negative_sign};
    char text[longest_text];
    if (!GetNumberFormatA(LOCALE_USER_DEFAULT, 0, number, &format, text, sizeof text))
        return false;
    const bool negative =
        record.negative_sign.length > 0 && std::string_view(text).starts_with(view(record.negative_sign));
    out.append(negative ? "-" : "").append(text + (negative ? record.negative_sign.length : 0));
    return true;
}

void append_utf16(TextSink& out, const char16_t* text)
{
    const auto* const wide = reinterpret_cast<const wchar_t*>(text);
    char converted[longest_text];
    to_ansi(converted, sizeof converted, {wide, wcsnlen(wide, longest_text)});
    out.append(converted);
}

template <typename Item>
int hand_out(const Item& item, char* out)
{
    copy_text(out, sizeof item.text, view(item));
    return item.length;
}

} // namespace

const BVINTERNATIONALS& internationals()
{
    return record;
}

Separators user_separators()
{
    return {view(record.decimal_sign),   view(record.thousands_separator), view(record.list_separator),
            view(record.time_separator), view(record.timecode_whole),      view(record.timecode_non_drop),
            view(record.timecode_drop),  view(record.measure_beat),        view(record.beat_tick)};
}

TextEnvironment user_environment()
{
    return {system_code_page(), user_separators(), append_number, append_token, append_utf16};
}

} // namespace wrapzo

using namespace wrapzo;

HRESULT WINAPI BvLang_GetInternationals(BVINTERNATIONALS* out, int out_bytes)
{
    if (!out) {
        read_user_settings();
        define_time_formats();
    } else if (out_bytes > 0) {
        BVINTERNATIONALS copy = record;
        copy.size = std::min<DWORD>(out_bytes, sizeof copy);
        std::memset(out, 0, out_bytes);
        std::memcpy(out, &copy, copy.size);
    }
    return S_OK;
}

int WINAPI BvGetInat(int code, LPSTR out)
{
    if (out)
        *out = '\0';
    switch (code) {
    case BV_INAT_SYSTEM_LCID:
        return record.system_lcid;
    case BV_INAT_LANGUAGE:
        return record.language;
    case BV_INAT_LANGUAGE_NAME:
        return hand_out(record.language_name, out);
    case BV_INAT_ENGLISH_LANGUAGE_NAME:
        return hand_out(record.english_language_name, out);
    case BV_INAT_COUNTRY:
        return record.country;
    case BV_INAT_DECIMAL_SIGN:
        return hand_out(record.decimal_sign, out);
    case BV_INAT_LIST_SEPARATOR:
        return hand_out(record.list_separator, out);
    case BV_INAT_TIME_SEPARATOR:
        return hand_out(record.time_separator, out);
    case BV_INAT_TIMECODE_WHOLE:
        return hand_out(record.timecode_whole, out);
    case BV_INAT_TIMECODE_NON_DROP:
        return hand_out(record.timecode_non_drop, out);
    case BV_INAT_TIMECODE_DROP:
        return hand_out(record.timecode_drop, out);
    case BV_INAT_MEASURE_BEAT:
        return hand_out(record.measure_beat, out);
    case BV_INAT_BEAT_TICK:
        return hand_out(record.beat_tick, out);
    default:
        return 0;
    }
}

int WINAPI BvSetLangID(LPCSTR abbreviation)
{
    const char* const name = abbreviation && *abbreviation ? abbreviation : "ENU";
    return record.abbreviation_length = copy_text(record.abbreviation, sizeof record.abbreviation, name);
}
