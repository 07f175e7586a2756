#include "kernel/portable/text_sink.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace wrapzo {

TextSink::TextSink(char* buffer, std::ptrdiff_t chars) : buffer_(buffer), capacity_(buffer && chars > 0 ? chars : 0)
{
    if (capacity_ > 0)
        *buffer_ = '\0';
}

TextSink TextSink::unlimited(char* buffer)
{
    return {buffer, INT_MAX};
}

std::size_t TextSink::grant(std::size_t wanted)
{
    const std::size_t granted = std::min(wanted, room());
    cut_ = cut_ || granted < wanted;
    return granted;
}

TextSink& TextSink::advance(std::size_t written)
{
    length_ += written;
    if (written > 0)
        buffer_[length_] = '\0';
    return *this;
}

TextSink& TextSink::append(std::string_view text)
{
    const std::size_t count = grant(text.size());
    std::copy_n(text.data(), count, buffer_ + length_);
    return advance(count);
}

TextSink& TextSink::append(char character, std::size_t count)
{
    count = grant(count);
    std::fill_n(buffer_ + length_, count, character);
    return advance(count);
}

TextSink& TextSink::append_whole(std::string_view text)
{
    cut_ = cut_ || text.size() > room();
    return append(text);
}

TextSink& TextSink::print(const char* format, ...)
{
    const std::size_t chars = room() > 0 ? room() + 1 : 0;
    va_list arguments;
    va_start(arguments, format);
    const int wanted = std::vsnprintf(buffer_ + length_, chars, format, arguments);
    va_end(arguments);
    return advance(grant(std::max(wanted, 0)));
}

int copy_text(char* out, std::ptrdiff_t chars, std::string_view text)
{
    if (!out || chars < 1)
        return 0;
    const std::size_t length = std::min<std::size_t>(text.size(), chars - 1);
    if (length > 0)
        std::memmove(out, text.data(), length);
    out[length] = '\0';
    return static_cast<int>(length);
}

} // namespace wrapzo
