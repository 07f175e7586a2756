#include "ax25/monitor.h"

#include "ax25/frame.h"
#include "ax25/monitor_decode.h"
#include "os/clock.h"
#include "port/port.h"
#include "runtime/broadcast_queue.h"
#include "runtime/feed_display.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "runtime/user.h"

#include <bitset>

namespace kelo {
namespace {

constexpr unsigned class_log = 0x20;
constexpr unsigned all_classes = class_u | class_s | class_i | class_ui | class_log;
constexpr size_t max_pattern = 15;
constexpr int frames_per_turn = 10;

constexpr std::string_view usage = "monitor [-opt] {+<portnr>} [<call>]\n"
                                   "opt:     ius  Frame types\n"
                                   "         k    Timestamp\n"
                                   "         h    Info-Headers only\n"
                                   "         x    disable Hex output\n"
                                   "         l    Log messages\n"
                                   "         p xx PID filter (hex)\n";

struct MonitorOptions {
    std::bitset<port_count> ports;
    unsigned classes = 0;
    std::optional<int64_t> pid;
    std::string pattern = "*";
    bool time = false;
    bool headers_only = false;
    PayloadStyle payload = PayloadStyle::hex;
};

bool has_information(const buffer& frame)
{
    return (frame_class(frame) & (class_i | class_ui)) != 0;
}

// 'p' takes its value from `rest`. False for a letter that is no option.
bool take_option(MonitorOptions& options, char letter, std::string_view& rest)
{
    switch (to_lower(letter)) {
    case 'i':
        options.classes |= class_i;
        return true;
    case 'u':
        options.classes |= class_ui;
        return true;
    case 's':
        options.classes |= class_s | class_u;
        return true;
    case 'l':
        options.classes |= class_log;
        return true;
    case 'k':
        options.time = true;
        return true;
    case 'h':
        options.headers_only = true;
        return true;
    case 'x':
        options.payload = PayloadStyle::text;
        return true;
    case 'p':
        options.pid = parse_number(nexttok(rest), 16);
        return options.pid.has_value();
    default:
        return false;
    }
}

std::optional<MonitorOptions> parse_options(std::string_view arguments)
{
    MonitorOptions options;
    bool port_named = false;
    for (std::string_view word = nexttok(arguments); !word.empty(); word = nexttok(arguments)) {
        if (word.front() == '-') {
            for (const char letter : word.substr(1)) {
                if (!take_option(options, letter, arguments))
                    return std::nullopt;
            }
        } else if (word.front() == '+') {
            port_named = true;
            const int port = leading_number(word.substr(1));
            if (port >= 0 && port < port_count)
                options.ports.set(port);
        } else {
            options.pattern = word.substr(0, max_pattern);
        }
    }
    if (!port_named)
        options.ports.set();
    if (options.classes == 0)
        options.classes = all_classes;
    return options;
}

void print_greeting(const MonitorOptions& options)
{
    std::string ports;
    for (int port = 0; port < port_count; ++port) {
        if (options.ports[port])
            ports += formatted(" %d", port);
    }
    user_printf("Monitoring %s [%s]\n\n", options.pattern, ports);
}

bool is_wanted(const MonitorOptions& options, const buffer& frame)
{
    if (!mon_class_selected(frame, options.classes) || frame.port >= port_count || !options.ports[frame.port])
        return false;
    if (options.pid && has_information(frame) && frame.pid() != *options.pid)
        return false;
    const ax25_path path = frame_path(frame);
    return wildcmp(options.pattern, ax25_ntoa(path.dest)) == 0 || wildcmp(options.pattern, ax25_ntoa(path.source)) == 0;
}

void show(const MonitorOptions& options, const buffer& entry)
{
    if (entry.kind == text_message_kind && (options.classes & class_log) != 0)
        user_print(text_of(entry.received_info()));
    if (!is_wanted(options, entry))
        return;
    user_printf("%s\n", mon_header_text(entry, {.port = true, .length = true, .time = options.time}));
    if (has_information(entry) && !options.headers_only)
        mon_decode(entry, options.payload);
}

std::string control_text(const buffer& frame)
{
    constexpr std::string_view marks = "v-^+";
    std::string text(frame_name(frame));
    if ((frame_class(frame) & (class_i | class_s)) != 0)
        text += formatted("%d", frame_nr(frame));
    if (frame_class(frame) == class_i)
        text += formatted("%d", frame_ns(frame));
    return text + marks[frame.kind & (row_command | row_poll)];
}

} // namespace

std::string digipeaters_text(const ax25_path& path)
{
    std::string text;
    for (const ax25_addr& digi : path.digis())
        text += formatted(" %a%s", digi, digi.repeated() ? "*" : "");
    return text;
}

std::string mon_header_text(const buffer& frame, HeaderStyle style)
{
    const ax25_path path = frame_path(frame);
    std::string text = style.port ? formatted("%d:", frame.port) : "";
    text += formatted("fm %a to %a%s%s ctl %s", path.source, path.dest, path.digi_count > 0 ? " via" : "",
                      digipeaters_text(path), control_text(frame));
    if (has_information(frame))
        text += formatted(" pid %02x", frame.pid());
    if (has_information(frame) && style.length)
        text += formatted(" [%d]", frame.received_info().size());
    if (from_dama_master(path))
        text += " [DAMA]";
    if (style.time)
        text += formatted(" - %lt", os_time());
    return text;
}

bool mon_class_selected(const buffer& buf, unsigned mask)
{
    return buf.kind < malformed_row && (frame_class(buf) & mask) != 0;
}

void mon_cmd(std::string_view arguments)
{
    const std::optional<MonitorOptions> options = parse_options(arguments);
    if (!options) {
        user_print(usage);
        return;
    }
    const ScopedActivity activity("mon");
    abo_reader reader;
    mon_subscribe(reader, proc_current());
    print_greeting(*options);
    show_until_input(reader, frames_per_turn, [&](const buffer& entry) { show(*options, entry); });
    abo_unsubscribe(reader);
}

} // namespace kelo
