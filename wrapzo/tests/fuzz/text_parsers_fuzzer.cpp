// The input is a position format and two lines of text, which go through every parser of numbers, times and paths.
#include "kernel/portable/path_text.h"
#include "kernel/portable/position_text.h"

#include "tests/support/kernel/environments.h"

#include <cstdlib>
#include <cstring>

using namespace wrapzo;

namespace {

void expect_within(const std::string& text, std::initializer_list<const char*> results)
{
    for (const char* const result : results) {
        if (result && (result < text.c_str() || result > text.c_str() + std::strlen(text.c_str())))
            std::abort();
    }
}

void parse_times(const std::string& text, const _bvposfmt& format)
{
    const std::uint32_t flags = format.reserved;
    const Parsed<std::int64_t> time = parse_position(text.c_str(), foreign.separators, format, flags);
    expect_within(text, {time.end});

    FixedText<64> out;
    append_position(out, foreign, format, time.value, default_pattern(format.type, flags & BV_TIME_SHORT), flags);
    append_ticks(out, foreign, format, BvTextToTicks(text.c_str(), &format, 1, format.type), true, false, format.type);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    _bvposfmt format;
    if (size < sizeof format)
        return 0;
    std::memcpy(&format, data, sizeof format);
    const std::string lines(data + sizeof format, data + size);
    const std::string text = lines.substr(0, lines.find('\n'));
    const std::string other = lines.substr(lines.find('\n') + 1);
    const char* const at = text.c_str();

    parse_times(text, format);
    FixedText<64> out;
    append_localized(out, foreign, at, own_decimals, true);
    append_rounded(out, format.tempo, format.type);
    expect_within(text, {parse_unsigned(at, other.c_str()).end, parse_hexadecimal(at).end,
                         parse_signed(at, english.separators).end, parse_double(at, english.separators).end});

    const CodePage& page = double_byte_page;
    expect_within(text, {file_name_part(page, at), extension_part(page, at), after_root(page, at),
                         shared_tail(page, other.c_str(), at), after_prefix(page, at, other.c_str())});
    ends_with_backslash(page, at);
    matches_wildcard(page, other.c_str(), at);
    return 0;
}
