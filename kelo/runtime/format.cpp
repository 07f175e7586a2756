#include "runtime/format.h"

#include "runtime/callsign.h"
#include "runtime/quantity_text.h"

#include <charconv>

namespace kelo {
namespace {

constexpr std::uint32_t short_mask = 0xFFFF;

// Holds any number: "0x", a sign and 32 binary digits.
using NumberArea = std::array<char, 40>;

int radix_of(char conversion)
{
    switch (conversion) {
    case 'x':
    case 'p':
        return 16;
    case 'o':
        return 8;
    case 'b':
        return 2;
    default:
        return 10;
    }
}

std::string_view number_text(NumberArea& area, const Directive& directive, std::uint32_t value)
{
    const bool is_signed = directive.conversion == 'd';
    const bool negative = is_signed && static_cast<std::int32_t>(value) < 0;
    if (negative)
        value = 0 - value;
    if (!is_signed && !directive.is_long && directive.conversion != 'p')
        value &= short_mask;

    const int radix = radix_of(directive.conversion);
    const bool prefixed = directive.alternate && radix == 16;
    char* digits = area.data();
    if (prefixed)
        digits = std::copy_n("0x", 2, digits);
    if (negative || directive.plus || directive.space)
        *digits++ = negative ? '-' : directive.plus ? '+' : ' ';

    char* const end = std::to_chars(digits, area.data() + area.size(), value, radix).ptr;
    if (!prefixed)
        std::transform(digits, end, digits, [](char c) { return c >= 'a' ? char(c - 'a' + 'A') : c; });
    return {area.data(), end};
}

bool is_control(char c)
{
    return static_cast<unsigned char>(c) < ' ' || c == '\x7F';
}

// One pass over a format.
class Formatter {
public:
    Formatter(const print_sink& sink, FormatArguments arguments) : sink_(sink), arguments_(arguments) {}

    int run(std::string_view format)
    {
        while (!format.empty()) {
            const char c = format.front();
            format.remove_prefix(1);
            if (c == '%')
                convert(format_syntax::take_directive(format));
            else
                put(c);
        }
        return count_;
    }

private:
    void put(char c)
    {
        sink_.putc(sink_.context, c);
        ++count_;
    }

    void fill(std::size_t count, char c)
    {
        while (count-- > 0)
            put(c);
    }

    const FormatArgument* take(ArgumentKind wanted)
    {
        if (arguments_.empty())
            return nullptr;
        const FormatArgument& argument = arguments_.front();
        arguments_ = arguments_.subspan(1);
        return format_syntax::fits(argument.kind, wanted) ? &argument : nullptr;
    }

    std::size_t take_size()
    {
        const FormatArgument* argument = take(ArgumentKind::integer);
        return argument ? std::max<std::int32_t>(argument->number, 0) : 0;
    }

    void convert(Directive directive)
    {
        if (directive.width_from_argument)
            directive.width = take_size();
        if (directive.precision_from_argument)
            directive.precision = take_size();

        const ArgumentKind wanted = format_syntax::kind_for(directive.conversion);
        if (wanted == ArgumentKind::none)
            put_field(directive, "%");
        else if (const FormatArgument* argument = take(wanted))
            put_argument(directive, *argument);
    }

    void put_argument(const Directive& directive, const FormatArgument& argument)
    {
        const std::uint32_t number = argument.number;
        switch (directive.conversion) {
        case 's':
            return put_field(directive, argument.text);
        case 'c': {
            const char c = static_cast<char>(number);
            return put_field(directive, {&c, c == '\0' ? 0U : 1U});
        }
        case 'a': {
            const auto& call = *static_cast<const ax25_addr*>(argument.record);
            return put_field(directive, directive.is_long ? ax25_ntoa_call(call) : ax25_ntoa(call));
        }
        case 'j':
            return put_field(directive, ip_ntoa(ip_addr::from_number(number)));
        case 't':
        case 'T': {
            const TimeZone zone = directive.conversion == 't' ? TimeZone::local : TimeZone::universal;
            return put_field(directive, directive.is_long ? datetime_text(number, zone) : time_text(number, zone));
        }
        case 'i':
            return put_field(directive, directive.is_long ? durms_text(number) : dur_text(number));
        case 'n':
            return put_field(directive, size_text(number));
        case 'v':
            return put_field(directive, timer_left_text(*static_cast<const timer_entry*>(argument.record)));
        default: {
            NumberArea area;
            return put_field(directive, number_text(area, directive, number));
        }
        }
    }

    // A sign that is moved in front of the zeros counts neither for the width nor for the precision.
    void put_field(const Directive& directive, std::string_view text)
    {
        const bool has_sign = text.starts_with('-') || text.starts_with('+') || text.starts_with(' ');
        if (directive.zero && !directive.left && has_sign) {
            put(text.front());
            text.remove_prefix(1);
        }
        text = text.substr(0, directive.precision);
        const std::size_t padding = directive.width - std::min(directive.width, text.size());

        if (!directive.left)
            fill(padding, directive.zero ? '0' : ' ');
        for (const char c : text)
            put(sink_.mask_controls && is_control(c) ? '.' : c);
        if (directive.left)
            fill(padding, ' ');
    }

    const print_sink& sink_;
    std::span<const FormatArgument> arguments_;
    int count_ = 0;
};

} // namespace

int vformat(const print_sink& sink, std::string_view format, FormatArguments arguments)
{
    return Formatter(sink, arguments).run(format);
}

int xvsprintf(std::span<char> destination, std::string_view format, FormatArguments arguments)
{
    if (destination.empty())
        return 0;

    std::span<char> room = destination.first(destination.size() - 1);
    const auto store = [](void* context, char c) {
        auto& rest = *static_cast<std::span<char>*>(context);
        if (rest.empty())
            return;
        rest.front() = c;
        rest = rest.subspan(1);
    };
    vformat({store, &room}, format, arguments);

    const std::size_t length = destination.size() - 1 - room.size();
    destination[length] = '\0';
    return static_cast<int>(length);
}

print_sink string_sink(std::string& text)
{
    return {[](void* context, char c) { static_cast<std::string*>(context)->push_back(c); }, &text};
}

std::string vformatted(std::string_view format, FormatArguments arguments)
{
    std::string text;
    vformat(string_sink(text), format, arguments);
    return text;
}

} // namespace kelo
