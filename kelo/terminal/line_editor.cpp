#include "terminal/line_editor.h"

#include "ax25/tnc_config.h"
#include "runtime/buffer.h"
#include "runtime/terminal_io.h"
#include "terminal/slip.h"

namespace kelo {
namespace {

constexpr uint8_t dc1 = 0x11;
constexpr uint8_t dc2 = 0x12;
constexpr uint8_t nak = 0x15;
constexpr uint8_t can = con_cancel;
constexpr uint8_t del = 0x7F;
constexpr uint8_t caret_bit = 0x40;

std::string shown(uint8_t byte)
{
    if (byte >= ' ' && byte < del)
        return {static_cast<char>(byte)};
    return {'^', static_cast<char>(byte | caret_bit)};
}

void erase_last(std::string& text)
{
    for (size_t columns = shown(text.back()).size(); columns > 0; --columns)
        term_echo("\b \b");
    text.pop_back();
}

} // namespace

TypedLine line_edit(bool keep_line_end)
{
    std::string text;
    while (text.size() < max_info_length) {
        switch (const uint8_t byte = con_wait()) {
        case slip_end:
            return {LineEnd::slip_end, text};
        case '\r':
        case '\n':
            term_echo("\r\n");
            if (keep_line_end)
                text += static_cast<char>(byte);
            return {LineEnd::entered, text};
        case '\b':
        case del:
            if (!text.empty())
                erase_last(text);
            if (text.empty())
                return {LineEnd::cancelled, {}};
            break;
        case nak:
        case can:
            while (!text.empty())
                erase_last(text);
            return {LineEnd::cancelled, {}};
        case dc1:
        case dc2:
            break;
        default:
            text += static_cast<char>(byte);
            term_echo(shown(byte));
        }
    }
    term_echo("\a\r\n");
    return {LineEnd::entered, text};
}

void term_echo(std::string_view text)
{
    if (!tnc_options.echo_off)
        term_write(bytes_of(text));
}

} // namespace kelo
