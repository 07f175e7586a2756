#include "ax25/supervision.h"

#include "ax25/indication.h"
#include "ax25/link_table.h"
#include "ax25/timing.h"
#include "ax25/transmit.h"
#include "command/node_config.h"
#include "os/clock.h"
#include "runtime/log.h"
#include "runtime/process.h"

namespace kelo {
namespace {

using Recovery = Conditions::Recovery;

constexpr uint8_t reason_undefined_control = 0x01;
constexpr uint8_t reason_invalid_nr = 0x08;

void reject_frame(l2link& link, uint8_t reason)
{
    link.reject_reason = reason;
    l2_sendfrmr(link);
    l2_indication(link, Indication::frame_reject_sent);
    link.state = LinkState::frame_reject;
}

void l2_frmr_nr(l2link& link, uint8_t nr)
{
    netlog("txok: FRMR to %a, b = %d, OK = %d, Cont = %02x, Typ = %02x", link.remote(), nr, link.send_ring.acked,
           link.last_control, link.last_row);
    if (link.state >= LinkState::connected) {
        netlog("fnr T%02X C%02X", link.last_row, link.last_control);
        reject_frame(link, reason_invalid_nr);
    }
    l2_dodisc(link);
}

// Frames go out in order, so the last of them speaks for all. The send index does not: it is set back for repeats.
bool were_sent(const SendRing& ring, unsigned frames)
{
    return frames == 0 || (frames <= ring.count() && ring.at(frames - 1)->kind == SendRing::sent_kind);
}

// What T1 and T3 do for a link that is not transferring.
void pursue_request(l2link& link)
{
    if (link.state == LinkState::offered)
        l2_down(link, Indication::disconnected);
    else
        l2_repeat_request(link);
}

void l2_t1expiry(l2link& link)
{
    const LockGuard guard(link.lock);
    if (link.state == LinkState::disconnected)
        return;
    if (++link.retries >= link.n2) {
        l2_giveup(link);
        return;
    }
    ++link.stats.t1_expiries;
    if (!link.transferring()) {
        pursue_request(link);
        return;
    }
    const Conditions now = link.conditions();
    const bool by_information = !now.own_busy && (!now.remote_busy || now.recovery == Recovery::waiting);
    l2_poll(link, by_information ? PollWith::information_if_short : PollWith::supervisory);
}

void l2_t2expiry(l2link& link)
{
    const LockGuard guard(link.lock);
    switch (link.state) {
    case LinkState::rejecting:
        l2_sendrej(link, 0);
        break;
    case LinkState::connected:
    case LinkState::waiting:
        // An I frame carries the acknowledgement for nothing.
        if (!link.send_ring.empty())
            x_i(link, link.window);
        if (link.vr != link.last_nr_sent)
            l2_sendrr(link, 0);
        break;
    default:
        netlog("L2-State: %d", link.state);
    }
}

void l2_t3expiry(l2link& link)
{
    const LockGuard guard(link.lock);
    if (!link.transferring())
        pursue_request(link);
    else if (link.conditions().recovery != Recovery::waiting)
        l2_poll(link, PollWith::supervisory);
    l2_keep_supervised(link);
}

void stop_timers(l2link& link)
{
    timer_stop(link.t1);
    timer_stop(link.t2);
    timer_stop(link.t3);
}

// Any frame of the remote station counts as an answer, so one that answers every poll but never acknowledges what we
// sent would hold the link for ever. Once the owner has asked to disconnect, a station that has taken nothing for three
// busy delays since then, or since the last frame it took, is not waited for any longer. A DISC does not hold it
// either: a station that answers that too without taking anything is disconnected without waiting for its UA.
bool takes_nothing_more(const l2link& link)
{
    const uint32_t patience = node_config.transport.busy_patience();
    return link.disconnect_pending != 0 && clock_reached(msclock(), link.acknowledged_at + patience);
}

} // namespace

void l2_bind_timers(l2link& link)
{
    timer_init<l2_t1expiry>(link.t1, link);
    timer_init<l2_t2expiry>(link.t2, link);
    timer_init<l2_t3expiry>(link.t3, link);
}

void txok(l2link& link, uint8_t nr)
{
    const unsigned acknowledged = (nr + SendRing::slots - link.send_ring.acked) % sequence_modulus;
    if (!were_sent(link.send_ring, acknowledged)) {
        l2_frmr_nr(link, nr);
        return;
    }
    for (unsigned frame = 0; frame < acknowledged; ++frame)
        l2_drop_oldest(link);
    if (acknowledged > 0) {
        link.acknowledged_at = msclock();
        proc_trigger(link.owner);
    }
    // Only UA or DM answer a DISC: a station that answers it with anything else is given N2 tries, not more.
    if (link.state != LinkState::disconnecting)
        l2_acked(link);
    const bool nothing_left = link.send_ring.empty() && link.disconnect_pending != 0;
    if (nothing_left || takes_nothing_more(link))
        l2_dodisc(link);
}

void l2_repeat_request(l2link& link)
{
    if (link.state == LinkState::setup)
        l2_sendctl(link, code_sabm);
    else if (link.state == LinkState::frame_reject)
        l2_sendfrmr(link);
    else if (link.state == LinkState::disconnecting)
        l2_sendu(link, code_disc);
}

void l2_poll(l2link& link, PollWith frame)
{
    if (frame == PollWith::supervisory || !sendipoll(link))
        l2_sendstatus(link, code_poll);
    Conditions next = link.conditions();
    next.recovery = Recovery::waiting;
    if (link.state == LinkState::rejecting_both_busy)
        next.remote_busy = false;
    link.enter(next);
}

void l2_dodisc(l2link& link)
{
    if (link.state == LinkState::disconnected) {
        stop_timers(link);
        return;
    }
    const bool awaits_answer = link.transferring() || link.state == LinkState::frame_reject;
    if (link.state != LinkState::offered) {
        link.state = LinkState::disconnecting;
        l2_sendu(link, code_disc);
    }
    if (!awaits_answer)
        l2_down(link, Indication::disconnected);
}

void l2_remote_busy_noted(l2link& link)
{
    const uint32_t patience = node_config.transport.busy_patience();
    if (link.disconnect_pending != 0 && clock_reached(msclock(), link.disconnect_asked_at + patience))
        l2_dodisc(link);
}

void l2_giveup(l2link& link)
{
    if (link.disconnect_pending != 0) {
        link.state = LinkState::disconnecting;
        l2_sendu(link, code_disc);
    }
    const bool unanswered = link.state < LinkState::connected || link.state == LinkState::rejecting ||
                            link.conditions().recovery == Recovery::waiting;
    if (unanswered)
        l2_down(link, Indication::link_failure);
}

void l2_frmr_undef(l2link& link)
{
    if (link.state >= LinkState::connected) {
        netlog("ublk");
        reject_frame(link, reason_undefined_control);
    }
    l2_dodisc(link);
}

void l2_down(l2link& link, Indication reason)
{
    if (link.state == LinkState::disconnected)
        return;
    l2_release_control_frame(link);
    link.state = LinkState::disconnected;
    l2_indication(link, reason);
    l2_linkremove(link);
    l2_clearlink(link);
    stop_timers(link);
}

} // namespace kelo
