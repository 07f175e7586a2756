#include "runtime/console.h"

#include "runtime/broadcast_queue.h"
#include "runtime/terminal_io.h"

namespace kelo {
namespace {

void write_lines(std::string_view text)
{
    std::string output;
    for (const char c : text) {
        if (c == '\n')
            output += '\r';
        output += c;
    }
    term_write(bytes_of(output));
}

} // namespace

void mon_put_text(buffer* message, std::string_view text)
{
    text = text.substr(0, max_message_length);
    message->kind = text_message_kind;
    message->address_length = 0;
    std::ranges::replace_copy(text, message->info_area().begin(), '\n', '\r');
    message->set_received_length(text.size());
    mon_put(message);
}

void cputc(char c)
{
    write_lines({&c, 1});
}

void cputs(std::string_view text)
{
    cprintf("%s\n", text);
}

int vcprintf(std::string_view format, FormatArguments arguments)
{
    const std::string text = vformatted(format, arguments);
    write_lines(text);
    return static_cast<int>(text.size());
}

int vmprintf(std::string_view format, FormatArguments arguments)
{
    const std::string text = vformatted(format, arguments);
    if (buffer* message = mon_has_subscribers() ? sgetbuf(message_reserve) : nullptr)
        mon_put_text(message, text);
    return static_cast<int>(text.size());
}

} // namespace kelo
