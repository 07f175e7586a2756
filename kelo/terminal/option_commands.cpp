#include "terminal/option_commands.h"

#include "ax25/frame.h"
#include "ax25/link_table.h"
#include "ax25/tnc_config.h"
#include "command/node_config.h"
#include "netrom/route_update.h"
#include "os/clock.h"
#include "port/port.h"
#include "runtime/format.h"
#include "runtime/text.h"
#include "terminal/answers.h"
#include "terminal/monitor.h"

namespace kelo {
namespace {

constexpr size_t connect_list_text_size = 70;
constexpr int32_t max_digipeat_mode = 3;
constexpr int32_t max_connect_text_mode = 2;

struct MonitorFlag {
    char letter;
    uint8_t bits;
};

constexpr MonitorFlag monitor_flags[] = {
    {'U', class_ui}, {'I', class_i}, {'S', class_s | class_u}, {'T', 16}, {'L', 32}, {'B', 64},
};

std::string monitor_letters()
{
    if (tnc_options.monitor == 0)
        return "N";
    std::string letters;
    for (const MonitorFlag& flag : monitor_flags)
        if (tnc_options.monitor & flag.bits)
            letters += flag.letter;
    return tnc_options.monitor_connected ? letters + 'C' : letters;
}

void set_monitor_letters(std::string_view word)
{
    const std::string letters = strupr(word);
    tnc_options.monitor = 0;
    for (const MonitorFlag& flag : monitor_flags)
        if (letters.find(flag.letter) != std::string::npos)
            tnc_options.monitor |= flag.bits;
    tnc_options.monitor_connected = letters.find('C') != std::string::npos;
}

} // namespace

void tnc_alias(const TncRequest& request)
{
    if (request.words.empty()) {
        tnc_reply(formatted("%-1.6s", node_config.router.alias));
        return;
    }
    set_node_alias(request.first_word());
    nr_setmynode();
    tnc_ok();
}

void tnc_baud(const TncRequest& request)
{
    std::string_view word = request.first_word();
    const int port = tnc_portarg(request.channel, word);
    tnc_num(port_rxbaud(port), 300, 1'600'000, word);
}

void tnc_connect_list(const TncRequest& request)
{
    if (request.words.empty()) {
        tnc_reply(calllist_text(connect_list, connect_list_text_size));
        return;
    }
    tnc_callist(connect_list, request.words, connect_list_file);
    tnc_ok();
}

void tnc_duo_baud(const TncRequest& request)
{
    std::string_view word = request.first_word();
    const int port = tnc_portarg(request.channel, word);
    if (const auto on = tnc_num(port_dbaud(port), 0, 1, word))
        port_dbaud(port, *on);
}

void tnc_default_port(const TncRequest& request)
{
    l2link& unproto = l2_unproto();
    if (const auto port = tnc_num(unproto.port, 0, port_count - 1, request.first_word()))
        unproto.port = unproto.default_port = static_cast<uint8_t>(*port);
}

void tnc_dama_slave(const TncRequest& request)
{
    std::string_view word = request.first_word();
    const int port = tnc_portarg(request.channel, word);
    tnc_show(port_damaslave(port), word);
}

void tnc_echo(const TncRequest& request)
{
    if (const auto on = tnc_num(!tnc_options.echo_off, 0, 1, request.first_word()))
        tnc_options.echo_off = !*on;
}

// Host programs send the date and the time at every start. Both are accepted, and the clock stays as it is.
void tnc_time(const TncRequest& request)
{
    if (request.words.empty()) {
        tnc_reply(formatted("%d - %lt", tnc_options.time_stamps, os_time()));
        return;
    }
    if (request.words.size() == 1 && request.first_word().find_first_of(".:") == std::string_view::npos)
        tnc_options.time_stamps = static_cast<uint8_t>(leading_number(request.first_word()));
    tnc_ok();
}

void tnc_monitor(const TncRequest& request)
{
    std::vector<std::string_view> words = request.words;
    if (words.empty()) {
        tnc_reply(monitor_letters() + ' ' + calllist_text(monitor_list));
    } else {
        tnc_portarg(request.channel, words.front());
        const bool list_only = is_plusminus(words.front());
        if (!list_only)
            set_monitor_letters(words.front());
        tnc_callist(monitor_list, std::span(words).subspan(list_only ? 0 : 1), monitor_list_file);
        tnc_ok();
    }
    tmon_listen(tnc_options.monitor != 0);
}

void tnc_digipeat(const TncRequest& request)
{
    if (request.words.empty()) {
        tnc_reply(formatted("%d %s", tnc_options.digipeating, calllist_text(digipeat_list)));
    } else if (is_plusminus(request.first_word())) {
        tnc_callist(digipeat_list, request.words, digipeat_list_file);
        tnc_ok();
    } else if (const auto mode = tnc_num(tnc_options.digipeating, 0, max_digipeat_mode, request.first_word())) {
        tnc_options.digipeating = static_cast<uint8_t>(*mode);
        tnc_callist(digipeat_list, std::span(request.words).subspan(1), digipeat_list_file);
    }
}

void tnc_connect_text(const TncRequest& request)
{
    const uint8_t current = tnc_options.connect_text_mode;
    const std::string_view text = skipwhite(request.text);
    if (text.empty()) {
        tnc_reply(formatted("%d %s", current, current != 0 ? tnc_options.connect_text : ""));
        return;
    }
    const auto mode = tnc_num(current, 0, max_connect_text_mode, text);
    if (!mode)
        return;
    tnc_options.connect_text_mode = static_cast<uint8_t>(*mode);
    const size_t number_end = std::min(text.find_first_not_of("0123456789", 1), text.size());
    if (const std::string_view greeting = skipwhite(text.substr(number_end)); !greeting.empty())
        tnc_options.connect_text = greeting.substr(0, max_connect_text);
}

void tnc_max_channels(const TncRequest& request)
{
    if (const auto count = tnc_num(tnc_options.max_channels, 0, term_state.channels.size() - 1, request.first_word()))
        tnc_options.max_channels = static_cast<uint8_t>(*count);
}

} // namespace kelo
