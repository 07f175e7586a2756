// Writes text into a buffer without ever passing its end.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace wrapzo {

// The buffer holds a terminated text at all times. Once something did not fit, nothing more is taken, so the text is
// always a prefix of what was meant.
class TextSink {
public:
    // Empties the buffer. A null buffer or a size below 1 takes nothing.
    TextSink(char* buffer, std::ptrdiff_t chars);
    explicit TextSink(std::span<char> buffer) : TextSink(buffer.data(), std::ssize(buffer)) {}
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;

    // For the exported functions whose callers promise a buffer that is large enough.
    static TextSink unlimited(char* buffer);

    // Appends as much as fits.
    TextSink& append(std::string_view text);
    TextSink& append(char character, std::size_t count = 1);

    // Appends all of the text or nothing.
    TextSink& append_whole(std::string_view text);

    // Appends what the C library makes of a format.
#ifdef _WIN32
    [[gnu::format(gnu_printf, 2, 3)]] // there, plain "printf" would mean the system's older dialect
#else
    [[gnu::format(printf, 2, 3)]]
#endif
    TextSink&
    print(const char* format, ...);

    const char* c_str() const { return capacity_ > 0 ? buffer_ : ""; }
    int length() const { return static_cast<int>(length_); }
    bool was_cut() const { return cut_; }

    // The characters that still fit, the terminator not counted.
    std::size_t room() const { return cut_ || capacity_ == 0 ? 0 : capacity_ - 1 - length_; }

private:
    std::size_t grant(std::size_t wanted);
    TextSink& advance(std::size_t written);

    char* buffer_;
    std::size_t capacity_;
    std::size_t length_ = 0;
    bool cut_ = false;
};

// A sink with its own buffer of `Chars` characters, the terminator included.
template <std::size_t Chars>
class FixedText : public TextSink {
public:
    FixedText() : TextSink(storage_, Chars) {}
    explicit FixedText(std::string_view text) : FixedText() { append(text); }

private:
    char storage_[Chars];
};

// Copies as much of a text as fits, with a terminator, and returns the length copied. The text may overlap `out`.
int copy_text(char* out, std::ptrdiff_t chars, std::string_view text);

// For callers' texts that may be null.
inline const char* or_empty(const char* text)
{
    return text ? text : "";
}

} // namespace wrapzo
