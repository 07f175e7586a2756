#include "terminal/channel_commands.h"

#include "ax25/link_table.h"
#include "ax25/requests.h"
#include "ax25/status.h"
#include "command/node_config.h"
#include "port/port.h"
#include "runtime/broadcast_queue.h"
#include "runtime/console.h"
#include "session/outgoing.h"
#include "terminal/answers.h"
#include "terminal/monitor.h"

namespace kelo {
namespace {

constexpr size_t max_connect_words = 9;

// The unproto channel is always bound, but that is no connection.
bool holds_connection(const term_channel& channel)
{
    return channel.number != 0 && channel.connected();
}

void term_chaninfo(term_channel& channel)
{
    tnc_reply(channel.connected() ? l7_printpeer(channel.handle) : tnc_error_text(TncError::channel_not_connected));
}

bool start_connection(term_channel& channel, int port, std::span<const std::string_view> words)
{
    if (channel.number == 0)
        return l2_connect(port, l2_unproto(), words);
    channel.for_a_caller = false;
    return l7_connect(&channel.handle, nullptr, term_state.process, channel.mycall, l2_mycall(), words);
}

std::string status_for_host(term_channel& channel)
{
    const l7_stat status = channel_status(channel);
    if (channel.number == 0)
        return formatted("%d %d", status.rxwaiting, mon_count());
    return formatted("0 %d %d %d %d %d", status.rxwaiting, status.queued, status.unacked, status.retries, status.state);
}

void list_channels()
{
    for (term_channel& channel : term_state.channels) {
        const bool current = channel.number == term_state.current;
        if (!current && !channel.connected())
            continue;
        cprintf("%c(%d) %s\n", current ? '+' : ' ', channel.number, l7_printpeer(channel.handle));
        if (!holds_connection(channel))
            continue;
        const l7_stat status = channel_status(channel);
        cprintf("       receive %-3d send %-3d unacked %-3d retries %-3d\n", status.rxwaiting, status.queued,
                status.unacked, status.retries);
    }
}

} // namespace

void tnc_connect(const TncRequest& request)
{
    // The prefix stays on the word that is handed on, where it also selects AX.25.
    std::string_view target = request.first_word();
    const int port = tnc_portarg(request.channel, target);
    if (request.words.empty())
        term_chaninfo(request.channel);
    else if (holds_connection(request.channel))
        tnc_error(TncError::channel_connected);
    else if (request.words.size() > max_connect_words)
        tnc_error(TncError::invalid_callsign);
    else if (port != 0 && port_rxbaud(port) < 0)
        tnc_error(TncError::no_modem, formatted("%d", port));
    else if (start_connection(request.channel, port, request.words))
        tnc_ok();
    else
        tnc_error(TncError::station_connected);
}

void tnc_disconnect(const TncRequest& request)
{
    if (!request.channel.connected()) {
        tnc_error(TncError::channel_not_connected);
        return;
    }
    l7_disc(request.channel.handle);
    tnc_ok();
}

void tnc_fetch(const TncRequest& request)
{
    if (!in_host_mode()) {
        tnc_error(TncError::invalid_command, "G");
        return;
    }
    ++host_polls.channel;
    if (request.channel.number == 0)
        tmon_poll();
    else if (const OwnedBuffer received{channel_recv(request.channel)})
        tnc_received(request.channel.number, *received);
    else
        tnc_ok();
}

void tnc_mycall(const TncRequest& request)
{
    term_channel& channel = request.channel;
    if (request.words.empty()) {
        tnc_reply(ax25_ntoa(channel.mycall));
        return;
    }
    if (holds_connection(channel)) {
        tnc_error(TncError::not_while_connected);
        return;
    }
    const ax25_addr call = ax25_aton(request.first_word());
    if (!call.has_call()) {
        tnc_error(TncError::invalid_callsign);
        return;
    }
    channel.mycall = call;
    if (channel.number == 0)
        node_config.terminal_call = channel.mycall;
    tnc_ok();
}

void tnc_link_status(const TncRequest& request)
{
    if (in_host_mode())
        tnc_reply(status_for_host(request.channel));
    else
        list_channels();
}

void tnc_switch_channel(const TncRequest& request)
{
    if (in_host_mode()) {
        tnc_error(TncError::invalid_command, "S");
        return;
    }
    if (const auto number = tnc_num(term_state.current, 0, term_state.channels.size() - 1, request.first_word())) {
        term_state.current = *number;
        term_chaninfo(term_state.channels[*number]);
    }
}

void tnc_link_state(const TncRequest& request)
{
    tnc_show(channel_status(request.channel).state, request.first_word());
}

} // namespace kelo
