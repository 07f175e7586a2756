#include "session/digipeater.h"

#include "ax25/call_list.h"
#include "ax25/frame.h"
#include "ax25/heard_list.h"
#include "ax25/tnc_config.h"
#include "ax25/transmit_ring.h"
#include "session/hooks.h"

#include <cstring>

namespace kelo {
namespace {

enum class Digipeating : std::uint8_t { off, routed, across_ports, same_port };

constexpr unsigned buffers_for_digipeating = 28;

// Exchanges the ports 1 and 2, 5 and 6, and so on.
constexpr int port_crossing = 3;

Digipeating digipeating()
{
    return static_cast<Digipeating>(tnc_options.digipeating);
}

// Puts `path` in the place of the frame's address field of `old_length` bytes. A frame that has no room for it stays
// as it is.
void replace_path(buffer& frame, std::size_t old_length, const ax25_path& path)
{
    const std::size_t rest = frame.length - old_length;
    if (path.length() + rest > frame.data.size())
        return;
    std::memmove(frame.data.data() + path.length(), frame.data.data() + old_length, rest);
    frame.address_length = ax25_write_path(frame.data, path);
    frame.length = path.length() + rest;
}

} // namespace

void l2crq_route(buffer& frame)
{
    auto path = ax25_read_path(ByteView(frame.data).first(frame.length));
    if (!path)
        return;
    const std::size_t old_length = path->length();
    if (const auto partner_port = flexnet_hooks.fl_digiport(*path)) {
        frame.port = *partner_port;
        replace_path(frame, old_length, *path);
        return;
    }
    frame.port = mh_port(digi_next(*path)).value_or(frame.port);
}

void l2crq_digipeat(buffer* frame)
{
    ax25_path path = frame_path(*frame);
    if (digipeating() == Digipeating::off || !l2_viaus(path) || buf_avail() < buffers_for_digipeating ||
        !calllist_allows(digipeat_list, path.source)) {
        freebuf(frame);
        return;
    }
    digi_next(path).ssid_byte |= ssid_repeated;
    ax25_write_path(frame->data, path);
    frame->length -= check_bytes_size;
    l2crq_digiport(frame);
}

void l2crq_digiport(buffer* frame)
{
    if (digipeating() == Digipeating::routed)
        l2crq_route(*frame);
    else if (digipeating() == Digipeating::across_ports && frame->port != 0)
        frame->port ^= port_crossing;
    l2_digipeat(frame);
}

} // namespace kelo
