#include "kernel/format.h"

#include "kernel/portable/formatter.h"
#include "kernel/user_locale.h"
#include "wrapzo/format.h"

namespace wrapzo {

int vformat_text(std::span<char> out, const char* format, va_list arguments)
{
    TextSink sink(out);
    append_vformatted(sink, user_environment(), or_empty(format), arguments);
    return sink.length();
}

void append_format_with(TextSink& out, const char* format, FormatArguments& arguments)
{
    append_formatted(out, user_environment(), or_empty(format), arguments);
}

void expand_text(TextSink& out, const char* text)
{
    append_expanded(out, user_environment(), or_empty(text));
}

} // namespace wrapzo

using namespace wrapzo;

int WINAPI BvVPrintF(LPSTR out, LPCSTR format, va_list arguments)
{
    TextSink sink = TextSink::unlimited(out);
    append_vformatted(sink, user_environment(), or_empty(format), arguments);
    return sink.length();
}

int BvPrintF(LPSTR out, LPCSTR format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = BvVPrintF(out, format, arguments);
    va_end(arguments);
    return length;
}
