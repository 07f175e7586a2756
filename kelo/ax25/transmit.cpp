#include "ax25/transmit.h"

#include "ax25/port_record.h"
#include "ax25/timing.h"
#include "ax25/tnc_config.h"
#include "ax25/transmit_ring.h"
#include "os/clock.h"
#include "runtime/log.h"

namespace kelo {
namespace {

constexpr unsigned own_buffer_reserve = 20;
constexpr unsigned max_ipoll_retries = 5;

// Control byte, protocol identifier, 256 bytes of information and the check bytes.
constexpr size_t longest_frame_body = 260;

constexpr ControlCode code_rr = 0x00;
constexpr ControlCode code_rnr = 0x04;
constexpr ControlCode code_rej = 0x08;
// Set in every unnumbered frame's control byte, clear in a supervisory one's.
constexpr ControlCode unnumbered_bit = 0x02;

constexpr uint8_t nr_bits(const l2link& link)
{
    return link.vr << 5;
}

// An I frame goes out of its own buffer, with the path directly in front of the control byte.
ByteSpan on_air(const l2link& link, buffer& frame)
{
    const size_t path_length = link.path.length();
    return ByteSpan(frame.data)
        .subspan(frame.address_length - path_length, path_length + control_and_pid_size + frame.length);
}

bool still_in_driver(const l2link& link, buffer& frame)
{
    return frame.kind == SendRing::sent_kind && held_by_driver(link.port, on_air(link, frame).data()) != 0;
}

// Sends the frame in `slot` of the ring and counts it. Returns the bytes sent, 0 when the port refuses.
size_t send_information(l2link& link, unsigned slot, ControlCode poll)
{
    buffer& frame = *link.send_ring.frames[slot];
    const ByteSpan bytes = on_air(link, frame);
    const bool again = frame.kind == SendRing::sent_kind;
    if (!again)
        write_frame_head(bytes, link.path, code_command);
    frame.data[frame.address_length] = nr_bits(link) | poll | (slot % sequence_modulus) << 1;
    if (!port_send(link.port, bytes))
        return 0;

    frame.kind = SendRing::sent_kind;
    link.last_nr_sent = link.vr;
    l2_portrec& port = *l2_port(link.port);
    (again ? link.stats.bytes_resent : link.stats.bytes_sent) += frame.length;
    (again ? port.info_resent : port.info_sent) += bytes.size();
    return bytes.size();
}

// Returns the bytes sent.
size_t send_burst(l2link& link, unsigned limit)
{
    SendRing& ring = link.send_ring;
    size_t total = 0;
    while (ring.outstanding() < std::min(ring.count(), limit)) {
        if (!checkbuf(ring.frames[ring.next], "x_i")) {
            l2_txdiag(link, ring.next);
            break;
        }
        const size_t sent = still_in_driver(link, *ring.frames[ring.next]) ? 0 : send_information(link, ring.next, 0);
        if (sent == 0)
            break;
        ring.next = (ring.next + 1) % SendRing::slots;
        ++link.stats.frames_sent;
        total += sent;
    }
    return total;
}

// A supervisory answer to a poll leaves a running T1 alone while frames wait: a remote station that polls more often
// than T1 would otherwise keep us from ever asking again, and so from sending what waits.
void start_timers_for(l2link& link, ControlCode code)
{
    const bool answers_poll = (code & (code_poll | unnumbered_bit)) == code_final;
    if ((code & code_poll) == code_poll && !link.conditions().remote_busy)
        timer_start(link.t1, l2_t1calc(link));
    else if (!answers_poll || !link.t1.queued || link.send_ring.empty())
        l2_settimers(link);
}

bool send_from_record(l2link& link, ControlCode code, ByteView information = {})
{
    withdraw_from_driver(link.port, link.control_frame.data());
    const size_t head = write_frame_head(link.control_frame, link.path, code);
    std::ranges::copy(information, link.control_frame.begin() + head);
    return port_send(link.port, ByteView(link.control_frame).first(head + information.size()));
}

void send_copy(const l2link& link, ControlCode code, ByteView body)
{
    buffer* frame = sgetbuf(own_buffer_reserve);
    if (!frame)
        return;
    const size_t head = write_frame_head(frame->data, link.path, code);
    std::ranges::copy(body, frame->data.begin() + head);
    frame->length = head + body.size();
    frame->port = link.port;
    l2_digipeat(frame);
}

void send_supervisory(l2link& link, ControlCode code)
{
    l2_sendctl(link, nr_bits(link) | code);
    link.last_nr_sent = link.vr;
    // After a plain RR the remote station repeats nothing, so early frames may still be held.
    if (code != code_rr)
        l2_ackclear(link);
}

} // namespace

bool x_i(l2link& link, unsigned limit, DamaTurn turn)
{
    if (link.state < LinkState::connected)
        return false;
    const bool may_send = link.dama == dama_none || turn == DamaTurn::yes;
    const size_t bytes = may_send ? send_burst(link, limit) : 0;
    if (bytes == 0) {
        l2_keep_supervised(link);
        return false;
    }
    // The answer can come only after our burst and a full window of the remote station's.
    const size_t answer = link.window * (link.path.length() + longest_frame_body);
    timer_start(link.t1, l2_t1calc(link) + (bytes + answer) * 8000 / link.tx_baud);
    link.burst_time = msclock();
    return true;
}

void l2_damapoll(l2link& link)
{
    if (link.dama != dama_slave)
        return;
    link.send_ring.rewind();
    x_i(link, link.window, DamaTurn::yes);
}

bool sendipoll(l2link& link)
{
    const SendRing& ring = link.send_ring;
    if (ring.empty() || link.retries >= max_ipoll_retries || !checkbuf(ring.at(0), "sendipoll"))
        return false;
    buffer& oldest = *ring.at(0);
    if (oldest.kind != SendRing::sent_kind || oldest.length > tnc_options.ipoll || still_in_driver(link, oldest))
        return false;
    send_information(link, ring.acked, code_final);
    l2_settimers(link);
    l2_ackclear(link);
    return true;
}

void l2_sendctl(l2link& link, ControlCode code)
{
    start_timers_for(link, code);
    if (send_from_record(link, code))
        timer_stop(link.t2);
}

void l2_sendu(l2link& link, ControlCode code)
{
    start_timers_for(link, code);
    send_copy(link, code, {});
    timer_stop(link.t2);
}

void l2_sendrr(l2link& link, ControlCode bits)
{
    send_supervisory(link, code_rr | bits);
}

void l2_sendrej(l2link& link, ControlCode bits)
{
    send_supervisory(link, code_rej | bits);
}

void l2_sendrnr(l2link& link, ControlCode bits)
{
    send_supervisory(link, code_rnr | bits);
}

void l2_sendstatus(l2link& link, ControlCode bits)
{
    send_supervisory(link, (link.conditions().own_busy ? code_rnr : code_rr) | bits);
}

void l2_sendfrmr(l2link& link)
{
    constexpr uint8_t was_command = 0x10;
    const uint8_t variables =
        nr_bits(link) | ((link.last_row & row_command) != 0 ? was_command : 0) | link.send_ring.next % sequence_modulus;
    netlog("frame reject to %d:%a %02x %02x %02x", link.port, link.remote(), link.reject_reason, variables,
           link.last_control);
    // The reason comes first, unlike in the standard; this node's peers expect it so.
    send_from_record(link, code_frmr, std::array{link.reject_reason, variables, link.last_control});
    l2_settimers(link);
}

void l2_release_control_frame(l2link& link)
{
    if (!withdraw_from_driver(link.port, link.control_frame.data()))
        return;
    buffer* copy = sgetbuf(usual_reserve);
    if (!copy)
        return;
    copy->length = link.path.length() + 1;
    copy->port = link.port;
    std::copy_n(link.control_frame.begin(), copy->length, copy->data.begin());
    l2_digipeat(copy);
}

void l2_sendunproto(l2link& link)
{
    const ControlCode code = code_ui | (tnc_options.ui_poll ? code_final : 0);
    while (!link.send_ring.empty()) {
        const buffer& queued = *link.send_ring.at(0);
        send_copy(link, code, ByteView(queued.data).subspan(queued.info_offset() - 1, 1 + queued.length));
        l2_drop_oldest(link);
    }
}

void l2_ackclear(l2link& link)
{
    link.resequencer.holding = false;
    link.resequencer.ack_mark = (link.vr + sequence_modulus - 1) % sequence_modulus;
}

} // namespace kelo
