#include "runtime/log.h"

#include "os/clock.h"
#include "os/file.h"
#include "runtime/broadcast_queue.h"
#include "runtime/console.h"
#include "runtime/process.h"

namespace kelo {
namespace {

constexpr std::string_view log_file_name = "KELO.LOG";
constexpr std::size_t name_length = 8;
constexpr std::size_t max_listener_length = 252; // with the process name and the closing CR

// What makes two lines the same message. Compilers merge equal literals, so the format's address would not do.
struct Origin {
    std::string_view file;
    std::uint32_t line = 0;
    std::string message; // the format, or the text of a note
    std::string process;

    bool operator==(const Origin&) const = default;
};

struct {
    Origin last;
    std::uint32_t repeats = 0;
    UnixTime last_repeat = 0;
} netlog_state;

// Text from the network must not be able to forge lines.
void append_masked(std::string& lines, std::string_view format, FormatArguments arguments)
{
    print_sink sink = string_sink(lines);
    sink.mask_controls = true;
    vformat(sink, format, arguments);
}

void append_line(std::string& lines, UnixTime time, std::string_view process, std::string_view format,
                 FormatArguments arguments)
{
    append_masked(lines, "%lt %-8.8s:", {time, process});
    append_masked(lines, format, arguments);
    // A text that ends its line for the listeners ends it in the file with the file's own line feed.
    while (lines.ends_with('\r'))
        lines.pop_back();
    lines += '\n';
}

// The file is closed after every line, so that the line survives a sudden end.
void log_to_file(const std::source_location& where, std::string_view message, std::string_view format,
                 FormatArguments arguments)
{
    Origin origin{where.file_name(), where.line(), std::string(message), proc_current()->name.substr(0, name_length)};
    if (origin == netlog_state.last) {
        ++netlog_state.repeats;
        netlog_state.last_repeat = os_time();
        return;
    }

    std::string lines;
    if (netlog_state.repeats != 0)
        append_line(lines, netlog_state.last_repeat, netlog_state.last.process, "Above message repeats %d times.",
                    {netlog_state.repeats});
    append_line(lines, os_time(), origin.process, format, arguments);
    File(log_file_name, FileMode::append).write(lines);

    netlog_state.last = std::move(origin);
    netlog_state.repeats = 0;
}

// The buffer is taken quietly: to log that there is none would come back here without end.
void log_to_listeners(std::string_view format, FormatArguments arguments)
{
    buffer* message = mon_has_subscribers() ? sgetbuf_quiet(message_reserve) : nullptr;
    if (!message)
        return;
    const std::string text = formatted("%-8.8s:", proc_current()->name) + vformatted(format, arguments);
    mon_put_text(message, text.substr(0, max_listener_length - 1) + '\r');
}

} // namespace

void vnetlog(std::string_view format, const std::source_location& where, FormatArguments arguments)
{
    if (format_syntax::skip(format, '!'))
        log_to_file(where, format, format, arguments);
    else if (format_syntax::skip(format, '>') && buf_avail() > message_reserve)
        log_hooks.report(vformatted(format, arguments));
    log_to_listeners(format, arguments);
}

void netlog_note(std::string_view text)
{
    log_to_file(std::source_location::current(), text, "%s", {text});
    log_to_listeners("%s", {text});
}

void netlog_reset()
{
    netlog_state.last.file = {};
}

void netlog_forget()
{
    netlog_state = {};
}

} // namespace kelo
