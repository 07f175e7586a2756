#include "ax25/transfer.h"

#include "ax25/delivery.h"
#include "ax25/port_record.h"
#include "ax25/supervision.h"
#include "ax25/timing.h"
#include "ax25/transmit.h"
#include "runtime/fcs.h"

namespace kelo {
namespace {

using Recovery = Conditions::Recovery;

// With so many entries unread we turn busy, and with so many we refuse even what the remote station had under way.
constexpr unsigned busy_backlog = 9;
constexpr unsigned refusing_backlog = 16;

constexpr unsigned buffers_to_accept = 71;
constexpr unsigned buffers_to_reject = 18;

// Whether the remote station may send more.
bool l2crq_rxok(const l2link& link)
{
    return link.rx_queue.count < busy_backlog && buf_avail() >= buffers_to_accept;
}

// Whether a frame that it has sent all the same can be taken.
bool l2crq_rxok16(const l2link& link)
{
    return link.rx_queue.count < refusing_backlog && buf_avail() >= buffers_to_accept;
}

uint8_t successor(uint8_t sequence)
{
    return (sequence + 1) % sequence_modulus;
}

ControlCode final_if(bool poll)
{
    return poll ? code_final : 0;
}

// Under DAMA nothing is sent unasked: the next poll learns of the change.
void set_own_busy(l2link& link, bool busy)
{
    Conditions next = link.conditions();
    if (!link.transferring() || next.own_busy == busy)
        return;
    next.own_busy = busy;
    link.enter(next);
    if (link.dama == dama_none)
        l2_sendstatus(link, 0);
}

void l2_ownbusy(l2link& link)
{
    set_own_busy(link, true);
}

void l2_outseqclear(l2link& link)
{
    l2_ackclear(link);
    qclear(link.resequencer.held);
}

void end_rejecting(l2link& link)
{
    Conditions next = link.conditions();
    if (next.recovery == Recovery::rejecting)
        next.recovery = Recovery::none;
    link.enter(next);
}

// A poll for a link that is not, or no longer, transferring.
void answer_while_closing(l2link& link)
{
    if (link.state == LinkState::frame_reject) {
        l2_sendfrmr(link);
    } else if (link.state == LinkState::disconnecting) {
        l2_sendu(link, code_dm_final);
        l2_down(link, Indication::disconnected);
    }
}

// Takes in the frame's N(R). True when it acknowledges something new and leaves nothing outstanding, which makes the
// time since the last burst a round trip.
bool acknowledge(l2link& link, const buffer& frame)
{
    const uint8_t oldest = link.send_ring.acked;
    txok(link, frame_nr(frame));
    return link.send_ring.acked != oldest && link.send_ring.outstanding() == 0;
}

uint16_t fingerprint(const buffer& frame)
{
    return fcs_of(frame_bytes(frame).subspan(frame.address_length + 1));
}

void hold_or_discard(l2link& link, OwnedBuffer frame)
{
    Resequencer& resequencer = link.resequencer;
    const uint8_t ns = frame_ns(*frame);
    const bool starts_run = resequencer.held.count == 0;
    const bool is_repeat = fingerprint(*frame) == resequencer.accepted[ns];
    if (resequencer.holding && !is_repeat && (starts_run || ns == resequencer.expected)) {
        qwrite(resequencer.held, frame.release());
        resequencer.expected = successor(ns);
        return;
    }
    link.stats.bytes_discarded += frame->received_info().size();
    l2_port(link.port)->info_discarded += frame_bytes(*frame).size();
    if (!starts_run)
        l2_ackclear(link);
}

void answer_poll_out_of_sequence(l2link& link)
{
    const Conditions now = link.conditions();
    if (!link.transferring()) {
        answer_while_closing(link);
    } else if (now.own_busy) {
        l2_sendrnr(link, code_final);
    } else {
        end_rejecting(link);
        if (!now.remote_busy)
            l2_damapoll(link);
        l2_sendrej(link, code_final);
    }
}

// The REJ waits for T2, until the remote station's burst is over.
void note_out_of_sequence(l2link& link)
{
    const bool may_send = link.dama == dama_none;
    switch (link.state) {
    case LinkState::connected:
        link.state = LinkState::rejecting;
        if (may_send)
            timer_start(link.t2, link.t2_ms);
        break;
    case LinkState::rejecting:
        if (link.t2.queued)
            timer_start(link.t2, link.t2_ms);
        break;
    case LinkState::remote_busy:
        link.state = LinkState::rejecting_remote_busy;
        if (may_send)
            l2_sendrej(link, 0);
        break;
    case LinkState::own_busy:
    case LinkState::both_busy:
    case LinkState::rejecting_own_busy:
        if (may_send)
            l2_sendrnr(link, 0);
        break;
    default:
        break;
    }
}

void l2_outofseq(l2link& link, OwnedBuffer frame)
{
    const bool poll = has_poll_final(*frame);
    hold_or_discard(link, std::move(frame));
    if (buf_avail() < buffers_to_reject)
        l2_ownbusy(link);
    else if (poll)
        answer_poll_out_of_sequence(link);
    else
        note_out_of_sequence(link);
}

void accept(l2link& link, OwnedBuffer frame)
{
    link.resequencer.accepted[link.vr] = fingerprint(*frame);
    link.vr = successor(link.vr);
    link.stats.bytes_accepted += frame->received_info().size();
    l2_port(link.port)->info_accepted += frame_bytes(*frame).size();
    l2_deliver(link, std::move(frame));
}

// Accepts the frame and the held ones that follow it. False when we have run out of room.
bool accept_run(l2link& link, OwnedBuffer frame)
{
    bufqueue& held = link.resequencer.held;
    while (l2crq_rxok16(link)) {
        accept(link, std::move(frame));
        if (!l2crq_rxok(link))
            return false;
        if (held.count == 0 || frame_ns(*held.head) != link.vr)
            return true;
        frame = OwnedBuffer(qread(held));
    }
    return false;
}

// On a half-duplex channel the acknowledgement waits until the remote station has stopped sending.
void delay_acknowledgement(l2link& link)
{
    const bool window_full = successor(link.vr) == link.last_nr_sent;
    if (window_full)
        timer_start(link.t2, link.dama == dama_none ? 0 : link.t2_ms);
    else if (!link.t2.queued || !link.duplex)
        timer_start(link.t2, link.t2_ms);
}

void answer_information(l2link& link, bool poll, bool round_trip)
{
    if (!link.transferring()) {
        if (poll)
            answer_while_closing(link);
        else if (link.state == LinkState::disconnecting)
            l2_down(link, Indication::disconnected);
        return;
    }
    const Conditions now = link.conditions();
    if (!now.own_busy)
        end_rejecting(link);
    if (now.own_busy || now.remote_busy) {
        l2_sendstatus(link, final_if(poll));
    } else if (poll) {
        l2_damapoll(link);
        l2_sendrr(link, code_final);
    } else {
        if (round_trip)
            l2_rttsample(link);
        delay_acknowledgement(link);
    }
}

// RR or REJ with P.
void answer_ready_poll(l2link& link)
{
    const Conditions before = link.conditions();
    if (before.remote_busy)
        link.enter({before.recovery, before.own_busy, false});
    else if (!before.own_busy)
        l2_damapoll(link);
    else if (l2crq_rxok(link))
        link.state = LinkState::connected;
    l2_sendstatus(link, code_final);
}

// After a loss a single frame feels the way; a DAMA master leaves even that to the station's next turn.
unsigned frames_to_send(const l2link& link, const buffer& frame)
{
    const bool is_reject = frame_type(frame) == FrameType::rej;
    if (is_command(frame))
        return is_reject ? 1 : link.window;
    if (is_reject || has_poll_final(frame))
        return link.in_dama_round() ? 0 : 1;
    return link.window;
}

// RR or REJ without P.
void resume_sending(l2link& link, const buffer& frame)
{
    Conditions next = link.conditions();
    next.remote_busy = false;
    if (has_poll_final(frame) && next.recovery == Recovery::waiting)
        next.recovery = Recovery::none;
    link.enter(next);
    x_i(link, frames_to_send(link, frame));
}

void note_remote_busy(l2link& link, bool poll, bool final)
{
    Conditions next = link.conditions();
    if (final && !next.remote_busy && next.recovery == Recovery::waiting)
        next.recovery = Recovery::none;
    next.remote_busy = true;
    link.enter(next);
    if (poll)
        l2_sendstatus(link, code_final);
}

} // namespace

void l2_rx_i(l2link& link, OwnedBuffer frame)
{
    if (link.state == LinkState::setup)
        return;
    const bool round_trip = acknowledge(link, *frame);
    if (link.state == LinkState::disconnected)
        return;
    const bool poll = has_poll_final(*frame);
    if (poll)
        l2_ackclear(link);
    if (frame_ns(*frame) != link.vr) {
        l2_outofseq(link, std::move(frame));
        return;
    }
    if (link.vr == link.resequencer.ack_mark)
        link.resequencer.holding = true;
    if (!accept_run(link, std::move(frame))) {
        l2_ownbusy(link);
        l2_outseqclear(link);
        if (!poll)
            return;
    }
    answer_information(link, poll, round_trip);
}

void l2_rx_supervisory(l2link& link, const buffer& frame)
{
    if (link.state == LinkState::setup)
        return;
    const bool round_trip = acknowledge(link, frame);
    const FrameType type = frame_type(frame);
    const bool poll = has_poll_final(frame) && is_command(frame);
    const bool final = has_poll_final(frame) && !is_command(frame);
    if (!link.transferring()) {
        if (poll)
            answer_while_closing(link);
        return;
    }
    if (type != FrameType::rr || final)
        link.send_ring.rewind();
    if (type == FrameType::rnr) {
        note_remote_busy(link, poll, final);
        l2_remote_busy_noted(link);
    } else if (poll) {
        answer_ready_poll(link);
    } else {
        if (round_trip && !is_command(frame) && link.state == LinkState::connected)
            l2_rttsample(link);
        resume_sending(link, frame);
    }
}

void l2_ownready(l2link& link)
{
    if (l2crq_rxok(link))
        set_own_busy(link, false);
}

} // namespace kelo
