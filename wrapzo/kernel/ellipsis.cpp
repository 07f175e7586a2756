// Texts and paths shortened to a width in pixels.
#include "wrapzo/drawing.h"

#include "kernel/encoding.h"
#include "kernel/handles.h"

#include <cstring>

namespace wrapzo {
namespace {

constexpr std::string_view ellipsis = "...";
constexpr int text_margin = 2;

// Tries out shortened forms of a text, and replaces the text by one of them.
class Shortener {
public:
    Shortener(HDC dc, char* text, int max_width)
        : dc_(dc),
          text_(text),
          max_width_(max_width),
          chars_(std::strlen(text) + ellipsis.size() + 1),
          candidate_(allocate<char>(chars_))
    {}

    bool failed() const { return !candidate_ || measuring_failed_; }

    bool fits(std::string_view text)
    {
        SIZE size = {};
        measuring_failed_ = measuring_failed_ || !GetTextExtentPoint32A(dc_, text.data(), text.size(), &size);
        return !failed() && size.cx <= max_width_;
    }

    // The text with the part from `begin` to `end` replaced by dots.
    std::string_view without(const char* begin, const char* end)
    {
        return TextSink(candidate_.get(), chars_).append({text_, begin}).append(ellipsis).append(end).c_str();
    }

    // Makes that the text if it fits the width and the buffer.
    bool try_without(const char* begin, const char* end, int buffer_chars)
    {
        const std::string_view candidate = without(begin, end);
        return std::ssize(candidate) < buffer_chars && fits(candidate) && copy_text(text_, buffer_chars, candidate) > 0;
    }

private:
    HDC dc_;
    char* text_;
    int max_width_;
    int chars_;
    Block<char> candidate_;
    bool measuring_failed_ = false;
};

// The next backslash or slash from `at` on, or null.
char* next_separator(char* at)
{
    while (*at != '\0' && *at != '\\' && *at != '/')
        at = system_code_page().next(at);
    return *at != '\0' ? at : nullptr;
}

} // namespace
} // namespace wrapzo

using namespace wrapzo;

BOOL WINAPI BvCalcStringEllipsis(HDC dc, LPSTR text, int buffer_chars, int max_width)
{
    Shortener shortener(dc, text, max_width - text_margin);
    if (shortener.fits(text))
        return TRUE;
    char* const end = text + std::strlen(text);
    for (char* cut = end; cut > text;) {
        cut = system_code_page().previous(text, cut);
        if (shortener.try_without(cut, end, buffer_chars))
            return TRUE;
    }
    return FALSE;
}

BOOL WINAPI BvCalcStringEllipsisFromEnd(HDC dc, LPSTR text, int buffer_chars, int max_width)
{
    Shortener shortener(dc, text, max_width - text_margin);
    if (shortener.fits(text))
        return TRUE;
    for (const char* rest = text; *rest != '\0';) {
        rest = system_code_page().next(rest);
        if (shortener.try_without(text, rest, buffer_chars))
            return TRUE;
    }
    return FALSE;
}

BOOL WINAPI BvCalcPathEllipsis(HDC dc, LPSTR path, int max_width)
{
    Shortener shortener(dc, path, max_width);
    if (shortener.fits(path) || shortener.failed())
        return !shortener.failed();

    // The dots stand for at least as many characters as they take, so the path never grows.
    const CodePage& code_page = system_code_page();
    const int chars = std::strlen(path) + 1;
    char* last_split = nullptr;
    for (char* split = next_separator(code_page.next(code_page.next(code_page.next(path)))); split;
         split = next_separator(split + 1)) {
        char* cut = code_page.previous(path, code_page.previous(path, split));
        while (cut > path) {
            cut = code_page.previous(path, cut);
            if (shortener.try_without(cut, split, chars))
                return TRUE;
        }
        last_split = split;
    }
    if (last_split && !shortener.failed())
        copy_text(path, chars, shortener.without(path, last_split));
    return !shortener.failed();
}
