#include "ax25/requests.h"

#include "ax25/frame.h"
#include "ax25/hdlc.h"
#include "ax25/heard_list.h"
#include "ax25/link_table.h"
#include "os/clock.h"
#include "port/port.h"
#include "runtime/chain.h"
#include "runtime/log.h"
#include "runtime/text.h"

#include <functional>
#include <utility>

namespace kelo {
namespace {

// Datagrams leave the rest of the send ring to the link's other traffic.
constexpr size_t datagram_ring_limit = 57;

// The call behind a prefix such as "3:".
std::optional<std::string_view> behind_port_prefix(std::string_view word)
{
    const size_t colon = word.find_first_not_of("0123456789");
    if (colon == 0 || colon == std::string_view::npos || word[colon] != ':')
        return std::nullopt;
    return word.substr(colon + 1);
}

bool is_link_record(const l2link& link)
{
    const std::span<const l2link> links = l2_links();
    return std::less_equal()(links.data(), &link) && std::less()(&link, links.data() + links.size());
}

bool can_send(const l2link& link)
{
    const bool down = link.state == LinkState::disconnected && &link != &l2_unproto();
    return !down && link.disconnect_pending == 0 && link.state != LinkState::disconnecting;
}

// Makes sure that `bytes` fit in front of the control byte.
void make_headroom(buffer& frame, size_t bytes)
{
    if (frame.address_length >= bytes)
        return;
    const ByteView body = ByteView(frame.data).subspan(frame.info_offset() - 1, 1 + frame.length);
    frame.address_length = default_data_offset;
    ByteWriter(ByteSpan(frame.data).subspan(frame.info_offset() - 1)).bytes(body);
}

// Turns a piece of a datagram into a segment. The first one carries the datagram's protocol identifier as information.
void make_segment(buffer& piece, uint8_t segment)
{
    const uint8_t growth = (segment & first_segment_bit) != 0 ? 2 : 1;
    make_headroom(piece, growth);
    piece.address_length -= growth;
    piece.length += growth;
    piece.pid() = pid_segment;
    piece.info().front() = segment;
}

void send_segments(l2link& link, buffer* piece, uint8_t following)
{
    for (uint8_t first = first_segment_bit; piece; first = 0) {
        buffer* next = std::exchange(piece->next_segment, nullptr);
        const uint8_t segment = first | following--;
        piece->chained = false;
        make_segment(*piece, segment);
        if (!l2_send(link, piece)) {
            freebuf(piece);
            netlog("Error sending IP Segment %02x to %a", segment, link.remote());
        }
        piece = next;
    }
}

} // namespace

void add_digipeaters(ax25_path& path, std::span<const std::string_view> words)
{
    if (!words.empty() && equals_nocase(words.front(), "v"))
        words = words.subspan(1);
    for (const std::string_view word : words)
        path.add_digi(ax25_aton(word));
}

bool l2_connect(int port, l2link& link, std::span<const std::string_view> words)
{
    const LockGuard guard(link.lock);
    if (words.empty() || link.state != LinkState::disconnected)
        return false;
    const std::optional<std::string_view> prefixed_call = behind_port_prefix(words.front());
    link.path = {.dest = ax25_aton(prefixed_call.value_or(words.front())), .source = ax25_copy(link.local())};
    add_digipeaters(link.path, words.subspan(1));

    if (!prefixed_call)
        port = mh_port(digi_next(link.path)).value_or(port);
    link.port = port >= 0 && port < port_count ? port : l2_unproto().default_port;
    if (&link == &l2_unproto())
        return true;
    if (port_rxbaud(link.port) <= 0 || !l2_linkinsert(link))
        return false;
    l2_clearlink(link);
    link.state = LinkState::setup;
    l2_event(link, LinkEvent::connect);
    return true;
}

bool l2_send(l2link& link, buffer* frame)
{
    if (!is_link_record(link)) {
        netlog("!Wrong Channel %p Buffer %p", &link, frame);
        buf_discard(frame);
        stkdump();
        return true;
    }
    const LockGuard guard(link.lock);
    if (!can_send(link)) {
        buf_discard(frame);
        return true;
    }
    if (link.send_ring.count() == SendRing::capacity)
        return false;
    if (frame->length > max_info_length) {
        netlog("Frame fm %a cut %d => 256", link.remote(), frame->length);
        frame->length = max_info_length;
    }
    make_headroom(*frame, link.path.length());
    frame->kind = SendRing::unsent_kind;
    link.send_ring.push(frame);
    if (!link.data_event_posted)
        link.data_event_posted = l2_event(link, LinkEvent::data_queued);
    return true;
}

bool l2_sendf(l2link& link, buffer* frame)
{
    frame->address_length = default_data_offset;
    return l2_send(link, frame);
}

bool l2_sendip(l2link& link, buffer* chain)
{
    const size_t following = chain_resegment(chain).later_segments;
    if (link.send_ring.count() + following >= datagram_ring_limit)
        return false;
    if (following == 0)
        return l2_send(link, chain);
    send_segments(link, chain, static_cast<uint8_t>(following));
    return true;
}

buffer* l2_recv(l2link& link)
{
    buffer* entry = qread(link.rx_queue);
    if (entry && link.conditions().own_busy && !link.ready_event_posted)
        link.ready_event_posted = l2_event(link, LinkEvent::receiver_ready);
    return entry;
}

int l2_disconnect(l2link& link)
{
    if (link.state == LinkState::disconnected)
        return 1;
    if (link.disconnect_pending != 0 || link.send_ring.empty())
        l2_event(link, LinkEvent::disconnect);
    if (link.disconnect_pending == 0)
        link.disconnect_asked_at = link.acknowledged_at = msclock();
    if (link.disconnect_pending < UINT8_MAX)
        ++link.disconnect_pending;
    return link.disconnect_pending;
}

} // namespace kelo
