// The engine behind BvPrintF; wrapzo/format.h describes its formats.
#pragma once

#include "kernel/portable/text_environment.h"

#include <array>
#include <bit>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace wrapzo {

// What a conversion takes from the arguments.
enum class ArgumentKind { number_32, number_64, floating_point, text, utf16_text };

// Where a format's conversions take their values from.
class FormatArguments {
public:
    // Whether the next argument serves a conversion of that kind. A conversion that it does not serve takes nothing
    // and is copied as text.
    virtual bool offers(ArgumentKind kind) const = 0;

    virtual std::uint32_t next_32() = 0;
    virtual std::uint64_t next_64() = 0;
    virtual double next_double() = 0;
    virtual const void* next_pointer() = 0;

protected:
    ~FormatArguments() = default;
};

// The arguments of one call, held as the 32-bit platform passes them: a number of up to 32 bits or a text in one word,
// a 64-bit number or a double in two. A conversion takes its words only while there are enough of them and none is a
// text where it wants a number or the reverse. So a format from outside can read neither past its arguments nor a
// number as an address, and one that suits its arguments shows what it would with a C argument list.
class BoundArguments final : public FormatArguments {
public:
    static constexpr std::size_t most_values = 8;

    template <typename... Values>
    explicit BoundArguments(const Values&... values)
    {
        static_assert(sizeof...(Values) <= most_values);
        (add(values), ...);
    }

    bool offers(ArgumentKind kind) const override;
    std::uint32_t next_32() override;
    std::uint64_t next_64() override;
    double next_double() override;
    const void* next_pointer() override;

private:
    struct Word {
        ArgumentKind kind; // number_32 or a text
        std::uint32_t number;
        const void* text;
    };

    template <typename Value>
        requires std::is_integral_v<Value> || std::is_enum_v<Value>
    void add(Value value)
    {
        add_number(static_cast<std::uint64_t>(value), sizeof value > sizeof(std::uint32_t));
    }
    void add(double value) { add_number(std::bit_cast<std::uint64_t>(value), true); }
    void add(const char* text) { words_[count_++] = {ArgumentKind::text, 0, text}; }
    void add(const char16_t* text) { words_[count_++] = {ArgumentKind::utf16_text, 0, text}; }
    void add(std::nullptr_t) { add(static_cast<const char*>(nullptr)); }
    void add_number(std::uint64_t bits, bool two_words);

    bool are_numbers(std::size_t count) const;

    std::array<Word, 2 * most_values> words_{};
    std::size_t count_ = 0;
    std::size_t taken_ = 0;
};

// Appends the formatted text.
void append_formatted(TextSink& out, const TextEnvironment& environment, const char* format,
                      FormatArguments& arguments);

// For a C argument list, whose caller answers for it.
void append_vformatted(TextSink& out, const TextEnvironment& environment, const char* format, va_list arguments);

template <typename... Values>
void append_printf(TextSink& out, const TextEnvironment& environment, const char* format, const Values&... values)
{
    BoundArguments arguments(values...);
    append_formatted(out, environment, format, arguments);
}

// Appends a text that comes without arguments: tokens and escapes are expanded, other conversions are copied.
void append_expanded(TextSink& out, const TextEnvironment& environment, const char* text);

} // namespace wrapzo
