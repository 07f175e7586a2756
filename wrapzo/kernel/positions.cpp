// The position functions that need the user's locale.
#include "wrapzo/positions.h"

#include "kernel/format.h"
#include "kernel/handles.h"
#include "kernel/kernel_strings.h"
#include "kernel/portable/arithmetic.h"
#include "kernel/portable/position_text.h"
#include "kernel/startup.h"
#include "kernel/user_locale.h"

#include <algorithm>

namespace wrapzo {
namespace {

constexpr int most_decimals = 9;
constexpr int labeled_chars = 1024;

// `letter` is the conversion that shows a `Number` with decimals.
template <typename Number>
const char* labeled(Number value, int decimals, char letter, Number floor, const char* label)
{
    if (floor != 0 && value <= floor)
        return kernel_text(Text::minus_infinity);
    FixedText<labeled_chars> text;
    if (decimals > 0)
        append_format(text, FixedText<8>().print("$.%d%c", std::min(decimals, most_decimals), letter).c_str(), value);
    else
        append_format(text, "$d", truncated<std::int32_t>(value));
    text.append(or_empty(label));

    char* const slice = BvGetStringBuffer(kernel_state().language, text.length() + 1);
    copy_text(slice, text.length() + 1, text.c_str());
    return slice ? slice : kernel_text(Text::value_error);
}

} // namespace
} // namespace wrapzo

using namespace wrapzo;

int WINAPI BvNanoTimeToTextFormat(char* out, const _bvposfmt* format, int64_t time, const char* pattern, uint32_t flags)
{
    TextSink sink = TextSink::unlimited(out);
    append_position(sink, user_environment(), *format, time, or_empty(pattern), flags);
    return sink.length();
}

int WINAPI BvNanoTimeToTextEx(char* out, const _bvposfmt* format, int64_t time, uint32_t flags)
{
    return BvNanoTimeToTextFormat(out, format, time, default_pattern(format->type, flags & BV_TIME_SHORT), flags);
}

int WINAPI BvNanoTimeToText(char* out, const _bvposfmt* format, int64_t time, int is_short)
{
    return BvNanoTimeToTextEx(out, format, time, is_short ? BV_TIME_SHORT : 0);
}

int64_t WINAPI BvTextToNanoTimeToken2(const char* text, const _bvposfmt* format, int64_t fallback, int64_t minimum,
                                      int64_t maximum, uint32_t flags, const char** end)
{
    const Parsed<int64_t> parsed = parse_position(text, user_separators(), *format, flags);
    store_optional(end, parsed.end);
    if (!(flags & BV_TIME_LIMITED))
        return parsed.value;
    return limited(parsed.is_garbage() ? fallback : parsed.value, minimum, maximum);
}

int64_t WINAPI BvTextToNanoTimeToken(const char* text, const _bvposfmt* format, int is_short, const char** end)
{
    return BvTextToNanoTimeToken2(text, format, 0, 0, 0, is_short ? BV_TIME_SHORT : 0, end);
}

int64_t WINAPI BvTextToNanoTimeTokenEx(const char* text, const _bvposfmt* format, int is_short, int64_t fallback,
                                       int64_t minimum, int64_t maximum, const char** end)
{
    const uint32_t flags = BV_TIME_LIMITED | (is_short ? BV_TIME_SHORT : 0);
    return BvTextToNanoTimeToken2(text, format, fallback, minimum, maximum, flags, end);
}

int64_t WINAPI BvTextToMusicTimeToken(const char* text, const _bvposfmt* format, uint32_t flags, const char** end)
{
    const Parsed<int64_t> parsed = parse_music_time(text, user_separators(), *format, flags);
    store_optional(end, parsed.end);
    return parsed.value;
}

int64_t WINAPI BvTextToFeetAndFramesToken(const char* text, const _bvposfmt* format, int sixteen_millimetre)
{
    return parse_feet_and_frames(text, user_separators(), *format, sixteen_millimetre);
}

int WINAPI BvTicksToText(char* out, const _bvposfmt* format, int64_t ticks, int numbering, int is_short,
                         int tick_divisor)
{
    TextSink sink = TextSink::unlimited(out);
    append_ticks(sink, user_environment(), *format, ticks, numbering == 1, is_short, tick_divisor);
    return sink.length();
}

const char* WINAPI BvGetLabeledStringFixed(int32_t value, int decimals, int32_t floor, const char* label)
{
    return labeled(value, decimals, 'z', floor, label);
}

const char* WINAPI BvGetLabeledStringFloat(double value, int decimals, double floor, const char* label)
{
    return labeled(value, decimals, 'f', floor, label);
}
