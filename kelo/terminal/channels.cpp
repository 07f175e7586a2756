#include "terminal/channels.h"

#include "ax25/link_table.h"
#include "ax25/tnc_config.h"
#include "command/node_config.h"
#include "runtime/process.h"
#include "session/ax25_endpoint.h"

#include <algorithm>

namespace kelo {
namespace {

constexpr unsigned typed_text_reserve = 10;

bool answers_to(const term_channel& channel, const ax25_addr& call)
{
    return channel.number != 0 && ax25_cmp(channel.mycall, call);
}

// Takes what an ended connection left on the channel, its end notice last, into the channel's own keeping, which frees
// the handle and with it the link for the next caller.
void release_ended(term_channel& channel)
{
    if (channel.number == 0 || !channel.connected() || l7_status(channel.handle).state != l7_state_disconnected)
        return;
    while (buffer* received = l7_recv(channel.handle)) {
        const bool is_end = l7_is_end(*received);
        qwrite(channel.held, received);
        if (is_end)
            return;
    }
}

} // namespace

void term_channels_init(size_t count)
{
    term_state.process = proc_current();
    term_state.current = 1;
    for (term_channel& channel : term_state.channels)
        qclear(channel.held);
    term_state.channels.clear();
    for (size_t number = 0; number < count; ++number)
        term_state.channels.push_back({{}, node_config.terminal_call, static_cast<uint8_t>(number)});
    term_state.channels[0].handle = {&ax25_methods, &l2_unproto()};
}

l7_stat channel_status(term_channel& channel)
{
    l7_stat status = channel.connected() ? l7_status(channel.handle) : l7_stat{};
    status.rxwaiting += channel.held.count;
    return status;
}

bool channel_has_input(term_channel& channel)
{
    return channel_status(channel).rxwaiting > 0;
}

buffer* channel_recv(term_channel& channel)
{
    buffer* held = qread(channel.held);
    return held ? held : l7_recv(channel.handle);
}

bool channel_send(term_channel& channel, std::string_view text)
{
    return l7_send_text(channel.handle, text, typed_text_reserve) == TextSent::yes;
}

void term_idle()
{
    // An incoming connection is handed over without an owner.
    for (term_channel& channel : term_state.channels) {
        release_ended(channel);
        if (channel.connected() && !l7_owner(channel.handle))
            l7_setowner(channel.handle, term_state.process);
    }
    proc_await();
}

bool is_termcall(const ax25_addr& call)
{
    const auto has_call = [&](const term_channel& channel) { return answers_to(channel, call); };
    return tnc_options.termcon && std::ranges::any_of(term_state.channels, has_call);
}

l7_handle* term_find_channel(const ax25_addr& call)
{
    for (term_channel& channel : term_state.channels) {
        release_ended(channel);
        if (answers_to(channel, call) && !channel.connected()) {
            proc_trigger(term_state.process);
            return &channel.handle;
        }
    }
    return nullptr;
}

void term_state_reset()
{
    term_state = {};
}

} // namespace kelo
