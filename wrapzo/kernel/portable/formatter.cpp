#include "kernel/portable/formatter.h"

#include "kernel/portable/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace wrapzo {
namespace {

constexpr int longest_name = 260;
constexpr int longest_conversion = 260;
constexpr int longest_value = 1024;

constexpr std::string_view escape_letters = "!&*,:";
constexpr std::string_view conversion_letters = "!&*,:EGXcdefgiosuxz";
constexpr std::string_view size_prefixes[] = {"", "I64", "ll", "I32", "I", "l", "L", "h", "hh", "w"};

using ValueText = FixedText<longest_value + 1>;

bool is_one_of(char character, std::string_view set)
{
    return set.find(character) != std::string_view::npos;
}

struct Conversion {
    bool localized = false; // begun with "$"
    std::string_view flags;
    int width = 0;
    int precision = -1; // none
    std::string_view size;
    char letter = '\0';

    bool is_64_bits() const { return size == "I64" || size == "ll"; }
    bool is_utf16() const { return size == "l" || size == "w"; }
    bool is_fixed_point() const
    {
        return letter == 'z' && precision > 0 && flags.empty() && width == 0 && size.empty();
    }

    ArgumentKind reads() const
    {
        if (letter == 's')
            return is_utf16() ? ArgumentKind::utf16_text : ArgumentKind::text;
        if (is_one_of(letter, "eEfgG"))
            return ArgumentKind::floating_point;
        return letter != 'c' && is_64_bits() ? ArgumentKind::number_64 : ArgumentKind::number_32;
    }
};

int read_count(const char*& at)
{
    int count = 0;
    for (; is_digit(*at); ++at)
        count = std::min(count * 10 + (*at - '0'), longest_value);
    return count;
}

// Nothing when anything but flags, width, precision and size stands between the "%" and the letter.
std::optional<Conversion> parse_conversion(const char* start, const char* letter)
{
    Conversion conversion;
    conversion.localized = *start == '$';
    conversion.letter = *letter;
    const char* at = start + 1;
    conversion.flags = {at, std::strspn(at, "-+ #0")};
    at += conversion.flags.size();
    conversion.width = read_count(at);
    if (*at == '.')
        conversion.precision = read_count(++at);
    conversion.size = {at, letter};
    if (std::ranges::find(size_prefixes, conversion.size) == std::end(size_prefixes))
        return std::nullopt;
    return conversion;
}

// The C library gets a conversion that is put together here, never the caller's own text.
template <typename Value>
void print_value(TextSink& out, const Conversion& conversion, std::string_view size, char letter, Value value)
{
    FixedText<longest_conversion + 16> format("%");
    format.append(conversion.flags).append("*.*").append(size).append(letter);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    out.print(format.c_str(), conversion.width, conversion.precision, value);
#pragma GCC diagnostic pop
}

class Formatter {
public:
    Formatter(TextSink& out, const TextEnvironment& environment, FormatArguments* arguments)
        : out_(out), environment_(environment), arguments_(arguments)
    {}

    void run(const char* at)
    {
        while (*at != '\0')
            at = step(at);
    }

private:
    // These return where formatting goes on.
    const char* step(const char* at);
    const char* token(const char* start);
    const char* literal_number(const char* start);
    const char* conversion(const char* start);
    const char* escape(const char* letter);

    const char* find_letter(const char* start) const;
    void value(const Conversion& conversion);
    void integer(const Conversion& conversion);
    void fixed_point(const Conversion& conversion);
    void floating_point(const Conversion& conversion);
    void text(const Conversion& conversion);

    const char* copy(const char* start, const char* end)
    {
        out_.append({start, end});
        return end;
    }

    TextSink& out_;
    const TextEnvironment& environment_;
    FormatArguments* arguments_; // null: there are none
};

const char* Formatter::step(const char* at)
{
    if (*at != '%' && *at != '$') {
        out_.append_whole(environment_.code_page.character(at));
        return environment_.code_page.next(at);
    }
    if (at[1] == '%' || at[1] == at[0])
        return copy(at + 1, at + 2);
    if (at[0] == '$' && at[1] == '(')
        return is_digit(at[2]) || is_one_of(at[2], "-.") ? literal_number(at) : token(at);
    return conversion(at);
}

const char* Formatter::token(const char* start)
{
    const char* const name = start + 2;
    const char* end = name;
    while (*end != '\0' && *end != ')' && end - name < longest_name)
        end = environment_.code_page.next(end);
    if (*end != ')' || end - name > longest_name)
        return copy(start, end);
    if (!environment_.append_token(out_, FixedText<longest_name + 1>({name, end}).c_str()))
        copy(start, end + 1);
    return end + 1;
}

const char* Formatter::literal_number(const char* start)
{
    const char* const end = start + 3 + std::strspn(start + 3, "0123456789.,");
    const ValueText number({start + 2, end});
    if (*end != ')' || number.was_cut())
        return copy(start, end);
    append_localized(out_, environment_, number.c_str(), own_decimals, true);
    return end + 1;
}

const char* Formatter::find_letter(const char* start) const
{
    const char* at = start + 1;
    while (*at != '\0' && !is_one_of(*at, conversion_letters) && at - start < longest_conversion) {
        // In a text without arguments a "%" is most likely just a sign, and must not swallow a token or an escape
        // behind it. No conversion holds a "%" or "$" before its letter.
        if (!arguments_ && (*at == '$' || *at == '%'))
            break;
        at = environment_.code_page.next(at);
    }
    return at;
}

const char* Formatter::conversion(const char* start)
{
    const char* const letter = find_letter(start);
    if (!is_one_of(*letter, conversion_letters) || letter - start >= longest_conversion) {
        out_.append(arguments_ ? '%' : *start);
        return copy(start + 1, letter);
    }
    const std::optional<Conversion> parsed = parse_conversion(start, letter);
    if (parsed && is_one_of(*letter, escape_letters))
        return escape(letter);
    if (!parsed || !arguments_ || !arguments_->offers(parsed->reads()))
        return copy(start, letter + 1);
    value(*parsed);
    return letter + 1;
}

const char* Formatter::escape(const char* letter)
{
    static constexpr std::pair<std::string_view, std::string_view Separators::*> escapes[] = {
        {"*", &Separators::decimal},
        {",", &Separators::list},
        {":", &Separators::time},
        {"!:", &Separators::timecode_whole},
        {"!.", &Separators::timecode_non_drop},
        {"!,", &Separators::timecode_drop},
        {"&:", &Separators::measure_beat},
        {"&.", &Separators::beat_tick},
    };
    for (const auto& [spelling, separator] : escapes) {
        if (std::strncmp(letter, spelling.data(), spelling.size()) == 0) {
            out_.append(environment_.separators.*separator);
            return letter + spelling.size();
        }
    }
    return letter + 1;
}

void Formatter::value(const Conversion& conversion)
{
    if (is_one_of(conversion.letter, "cs"))
        text(conversion);
    else if (is_one_of(conversion.letter, "eEfgG"))
        floating_point(conversion);
    else if (conversion.is_fixed_point())
        fixed_point(conversion);
    else
        integer(conversion);
}

void Formatter::integer(const Conversion& conversion)
{
    const char letter = conversion.letter == 'z' ? 'd' : conversion.letter;
    ValueText number;
    if (conversion.is_64_bits())
        print_value(number, conversion, "ll", letter, static_cast<unsigned long long>(arguments_->next_64()));
    else
        print_value(number, conversion, conversion.size.starts_with('h') ? conversion.size : "", letter,
                    arguments_->next_32());

    if (conversion.localized && is_one_of(letter, "diu"))
        append_localized(out_, environment_, number.c_str(), 0, true);
    else
        out_.append(number.c_str());
}

void Formatter::fixed_point(const Conversion& conversion)
{
    const double scaled = static_cast<std::int32_t>(arguments_->next_32()) / std::pow(10.0, conversion.precision);
    ValueText number;
    number.print("%.*f", conversion.precision, scaled);
    append_localized(out_, environment_, number.c_str(), own_decimals, conversion.localized);
}

void Formatter::floating_point(const Conversion& conversion)
{
    ValueText number;
    print_value(number, conversion, "", conversion.letter, arguments_->next_double());
    if (std::strpbrk(number.c_str(), "eE"))
        out_.append(number.c_str());
    else
        append_localized(out_, environment_, number.c_str(), own_decimals,
                         conversion.localized && conversion.letter == 'f');
}

void Formatter::text(const Conversion& conversion)
{
    char narrow[2] = {};
    char16_t wide[2] = {};
    const void* source = conversion.is_utf16() ? static_cast<const void*>(wide) : narrow;
    int longest = longest_value;
    if (conversion.letter == 'c') {
        wide[0] = static_cast<char16_t>(arguments_->next_32());
        narrow[0] = static_cast<char>(wide[0]);
    } else if (const void* const given = arguments_->next_pointer()) {
        source = given;
        longest = conversion.precision < 0 ? longest_value : conversion.precision;
    }

    ValueText converted;
    if (conversion.is_utf16())
        environment_.append_utf16(converted, static_cast<const char16_t*>(source));
    const char* const shown = conversion.is_utf16() ? converted.c_str() : static_cast<const char*>(source);
    const int length = static_cast<int>(strnlen(shown, longest));
    const int padding = std::max(conversion.width - length, 0);
    if (is_one_of('-', conversion.flags))
        out_.append({shown, shown + length}).append(' ', padding);
    else
        out_.append(is_one_of('0', conversion.flags) ? '0' : ' ', padding).append({shown, shown + length});
}

class ListedArguments final : public FormatArguments {
public:
    explicit ListedArguments(va_list list) { va_copy(list_, list); }
    ListedArguments(const ListedArguments&) = delete;
    ListedArguments& operator=(const ListedArguments&) = delete;
    ~ListedArguments() { va_end(list_); }

    bool offers(ArgumentKind) const override { return true; }
    std::uint32_t next_32() override { return va_arg(list_, std::uint32_t); }
    std::uint64_t next_64() override { return va_arg(list_, std::uint64_t); }
    double next_double() override { return va_arg(list_, double); }
    const void* next_pointer() override { return va_arg(list_, const void*); }

private:
    va_list list_;
};

} // namespace

void BoundArguments::add_number(std::uint64_t bits, bool two_words)
{
    words_[count_++] = {ArgumentKind::number_32, static_cast<std::uint32_t>(bits), nullptr};
    if (two_words)
        words_[count_++] = {ArgumentKind::number_32, static_cast<std::uint32_t>(bits >> 32), nullptr};
}

bool BoundArguments::are_numbers(std::size_t count) const
{
    return count_ - taken_ >= count && std::all_of(&words_[taken_], &words_[taken_] + count, [](const Word& word) {
               return word.kind == ArgumentKind::number_32;
           });
}

bool BoundArguments::offers(ArgumentKind kind) const
{
    switch (kind) {
    case ArgumentKind::number_32:
        return are_numbers(1);
    case ArgumentKind::number_64:
    case ArgumentKind::floating_point:
        return are_numbers(2);
    default:
        return taken_ < count_ && words_[taken_].kind == kind;
    }
}

std::uint32_t BoundArguments::next_32()
{
    return offers(ArgumentKind::number_32) ? words_[taken_++].number : 0;
}

std::uint64_t BoundArguments::next_64()
{
    if (!offers(ArgumentKind::number_64))
        return 0;
    const std::uint64_t low = words_[taken_++].number;
    return low | std::uint64_t{words_[taken_++].number} << 32;
}

double BoundArguments::next_double()
{
    return std::bit_cast<double>(next_64());
}

const void* BoundArguments::next_pointer()
{
    return offers(ArgumentKind::text) || offers(ArgumentKind::utf16_text) ? words_[taken_++].text : nullptr;
}

void append_formatted(TextSink& out, const TextEnvironment& environment, const char* format, FormatArguments& arguments)
{
    Formatter(out, environment, &arguments).run(format);
}

void append_vformatted(TextSink& out, const TextEnvironment& environment, const char* format, va_list arguments)
{
    ListedArguments listed(arguments);
    append_formatted(out, environment, format, listed);
}

void append_expanded(TextSink& out, const TextEnvironment& environment, const char* text)
{
    Formatter(out, environment, nullptr).run(text);
}

} // namespace wrapzo
