// The engine behind BvPrintF; wrapzo/format.h describes its formats.
#pragma once

#include "kernel/portable/text_environment.h"

#include <cstdarg>
#include <cstdint>

namespace wrapzo {

// Where a format's conversions take their values from.
class FormatArguments {
public:
    virtual std::uint32_t next_32() = 0;
    virtual std::uint64_t next_64() = 0;
    virtual double next_double() = 0;
    virtual const void* next_pointer() = 0;

protected:
    ~FormatArguments() = default;
};

// Appends the formatted text.
void append_formatted(TextSink& out, const TextEnvironment& environment, const char* format,
                      FormatArguments& arguments);
void append_vformatted(TextSink& out, const TextEnvironment& environment, const char* format, va_list arguments);
void append_printf(TextSink& out, const TextEnvironment& environment, const char* format, ...);

// Appends a text that comes without arguments: tokens and escapes are expanded, other conversions are copied.
void append_expanded(TextSink& out, const TextEnvironment& environment, const char* text);

} // namespace wrapzo
