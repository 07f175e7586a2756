#include "ax25/receive.h"

#include "ax25/call_list.h"
#include "ax25/dama.h"
#include "ax25/delivery.h"
#include "ax25/heard_list.h"
#include "ax25/hooks.h"
#include "ax25/indication.h"
#include "ax25/port_record.h"
#include "ax25/supervision.h"
#include "ax25/timing.h"
#include "ax25/transfer.h"
#include "ax25/transmit.h"
#include "ax25/transmit_ring.h"
#include "runtime/broadcast_queue.h"
#include "runtime/log.h"

namespace kelo {
namespace {

constexpr unsigned monitor_reserve = 20;

void log_undefined(const buffer& frame)
{
    ByteReader reader(frame_bytes(frame));
    reader.skip(ax25_addr_size);
    netlog("%d:%a received undefined frame (%d Bytes)", frame.port, ax25_take_addr(reader), frame_bytes(frame).size());
}

void copy_to_monitor(const buffer& frame)
{
    buffer* copy = mon_has_subscribers() ? sgetbuf_quiet(monitor_reserve) : nullptr;
    if (!copy)
        return;
    copy->length = frame.length;
    copy->address_length = frame.address_length;
    copy->control = frame.control;
    copy->port = frame.port;
    copy->kind = frame.kind;
    std::ranges::copy(frame_bytes(frame), copy->data.begin());
    mon_put(copy);
}

void note_received(l2link& link, const buffer& frame)
{
    link.last_control = frame.control;
    link.last_row = frame.kind;
    l2_damacheck(link, frame);
}

// Gives a free record the path of a SABM and enters it.
bool enter_for(l2link& link, const buffer& sabm)
{
    l2_clearlink(link);
    link.owner = nullptr;
    link.port = sabm.port;
    link.path = l2_replyaddr(frame_path(sabm));
    if (!l2_linkinsert(link))
        return false;
    note_received(link, sabm);
    return true;
}

// As the reset needs it, but a disconnect that the owner has asked for stands: it waited only for what is now gone.
void clear_keeping_disconnect(l2link& link)
{
    const uint8_t requests = link.disconnect_pending;
    const uint32_t asked_at = link.disconnect_asked_at;
    const uint32_t acknowledged_at = link.acknowledged_at;
    l2_clearlink(link);
    link.disconnect_pending = requests;
    link.disconnect_asked_at = asked_at;
    link.acknowledged_at = acknowledged_at;
}

// The next frame that we send must carry N(S) 0, so the frames before the next multiple of 8 are lost. Those that
// remain keep the N(S) that they were sent with and stay marked as sent: a SABM repeated before our UA reached the
// remote station resets only our end, and the remote station goes on acknowledging what it received before.
void restart_sequence_numbers(l2link& link)
{
    SendRing& ring = link.send_ring;
    while (ring.acked % sequence_modulus != 0 && !ring.empty())
        l2_drop_oldest(link);
    if (ring.acked % sequence_modulus != 0)
        clear_keeping_disconnect(link);
    ring.rewind();
    link.vr = 0;
    link.last_nr_sent = 0;
    l2_drop_partial_input(link);
}

bool reset_is_unread(const l2link& link)
{
    for (const buffer* entry = link.rx_queue.head; link.rx_queue.count > 0 && entry; entry = entry->link) {
        if (indication_of(*entry) == Indication::reset_by_remote)
            return true;
    }
    return false;
}

void l2_rx_sabm_on_link(l2link& link)
{
    if (link.state == LinkState::offered)
        return;
    if (link.state == LinkState::disconnecting) {
        l2_sendu(link, code_dm_final);
        l2_down(link, Indication::disconnected);
        return;
    }
    restart_sequence_numbers(link);
    if (link.state == LinkState::setup)
        l2_indication(link, Indication::connected);
    else if (!reset_is_unread(link))
        l2_indication(link, Indication::reset_by_remote);
    else
        link.stats = {.connect_time = os_time()};
    const bool stays_busy = link.conditions().own_busy && link.state != LinkState::rejecting_both_busy;
    link.enter({.own_busy = stays_busy});
    l2_sendctl(link, code_ua_final);
    if (link.disconnect_pending != 0 && link.send_ring.empty())
        l2_dodisc(link);
}

void l2_rx_disc(l2link& link)
{
    if (link.state != LinkState::offered)
        l2_sendu(link, link.state == LinkState::setup ? code_dm_final : code_ua_final);
    l2_down(link, Indication::disconnected);
}

void l2_rx_ua(l2link& link)
{
    link.retries = 0;
    if (link.state == LinkState::disconnecting)
        l2_down(link, Indication::disconnected);
    if (link.state != LinkState::setup)
        return;
    link.state = LinkState::connected;
    l2_indication(link, Indication::connected);
    l2_acked(link);
    link_frame_times(link);
    x_i(link, link.window);
}

void l2_rx_dm(l2link& link)
{
    link.retries = 0;
    if (link.state == LinkState::setup)
        l2_down(link, Indication::busy);
    else if (link.transferring() || link.state == LinkState::disconnecting)
        l2_down(link, Indication::disconnected);
}

void l2_rx_frmr(l2link& link, const buffer& frame)
{
    std::array<uint8_t, 3> report{};
    ByteReader(frame_bytes(frame).subspan(frame.address_length + 1)).copy_to(report);
    netlog("frame reject from %d:%a to %a %02x %02x %02x", frame.port, link.remote(), link.local(), report[0],
           report[1], report[2]);
    l2_down(link, Indication::frame_reject_received);
}

void l2_rx_undef(l2link& link, const buffer& frame)
{
    netlog("Undefined frame [%x] fm %a %d Byte", frame.control, link.remote(), frame.length);
    l2_frmr_undef(link);
}

void l2_rx_ui(OwnedBuffer frame)
{
    if (l2_forus(*frame))
        l2_deliver_datagram(std::move(frame));
    else
        l2_hooks.digipeat(frame.release());
}

void receive_on_link(LockedLink link, OwnedBuffer frame)
{
    note_received(*link, *frame);
    switch (frame_class(*frame) == 0 ? FrameType::undefined : frame_type(*frame)) {
    case FrameType::i:
        return l2_rx_i(*link, std::move(frame));
    case FrameType::rr:
    case FrameType::rnr:
    case FrameType::rej:
        return l2_rx_supervisory(*link, *frame);
    case FrameType::sabm:
        return l2_rx_sabm_on_link(*link);
    case FrameType::disc:
        return l2_rx_disc(*link);
    case FrameType::dm:
        return l2_rx_dm(*link);
    case FrameType::ua:
        return l2_rx_ua(*link);
    case FrameType::frmr:
        return l2_rx_frmr(*link, *frame);
    case FrameType::ui:
        link.reset();
        return l2_rx_ui(std::move(frame));
    case FrameType::undefined:
        return l2_rx_undef(*link, *frame);
    }
}

void receive_without_link(OwnedBuffer frame, const ax25_path& path)
{
    const FrameType type = frame_type(*frame);
    if (type == FrameType::sabm) {
        if (is_command(*frame) && calllist_allows(connect_list, path.source))
            l2_hooks.connect_request(frame.release());
    } else if (type == FrameType::ui && frame->pid() != pid_text) {
        l2_deliver_datagram(std::move(frame));
    } else if (is_command(*frame) && (l2_forus(*frame) || l2_viaus(*frame))) {
        if (has_poll_final(*frame))
            l2_replyframe(frame.release(), code_dm_final);
        else if (type == FrameType::disc)
            l2_replyframe(frame.release(), code_ua);
    }
}

} // namespace

void l2_rx(buffer* received)
{
    OwnedBuffer frame(received);
    l2_portrec* port = l2_port(frame->port);
    if (l2_classify(*frame) == malformed_row || !port) {
        log_undefined(*frame);
        return;
    }
    port->rx_bytes += frame_bytes(*frame).size();
    copy_to_monitor(*frame);
    mh_heard(*frame);

    const ax25_path path = frame_path(*frame);
    if (has_digipeaters_ahead(path) && l2_hooks.via(*frame))
        l2_hooks.digipeat(frame.release());
    else if (LockedLink link = l2_findlink_rx(*frame))
        receive_on_link(std::move(link), std::move(frame));
    else
        receive_without_link(std::move(frame), path);
}

void l2_rx_sabm(l2link& link, buffer* frame)
{
    if (!enter_for(link, *OwnedBuffer(frame)))
        return;
    l2_indication(link, Indication::connected);
    link.state = LinkState::connected;
    l2_sendctl(link, code_ua_final);
}

void l2_rx_sabm_new(l2link& link, buffer* frame)
{
    if (!enter_for(link, *OwnedBuffer(frame)))
        return;
    // One starts the session, the other is for the service that takes the connect.
    l2_indication(link, Indication::connected);
    l2_indication(link, Indication::connected);
    link.state = LinkState::offered;
    l2_acked(link);
}

void l2_replyframe(buffer* frame, ControlCode code)
{
    frame->length = write_frame_head(frame->data, l2_replyaddr(frame_path(*frame)), code);
    l2_digipeat(frame);
}

} // namespace kelo
