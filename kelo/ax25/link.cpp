#include "ax25/link.h"

#include "ax25/transmit_ring.h"
#include "runtime/log.h"

#include <algorithm>

namespace kelo {
namespace {

using enum Conditions::Recovery;

// In the order of the states, from `connected` on.
constexpr std::array<Conditions, 12> transfer_conditions = {{
    {none, false, false},
    {rejecting, false, false},
    {waiting, false, false},
    {none, true, false},
    {none, false, true},
    {none, true, true},
    {waiting, true, false},
    {waiting, false, true},
    {waiting, true, true},
    {rejecting, true, false},
    {rejecting, false, true},
    {rejecting, true, true},
}};

constexpr int first_transfer_state = static_cast<int>(LinkState::connected);

} // namespace

std::string_view l2_state_name(LinkState state)
{
    constexpr std::string_view names = "DISSETFMRDRQ<->REJWAKDBSRBSBBSWDBWRBWBBRDBRRBRBB<?>";
    return names.substr(3 * (static_cast<size_t>(state) - 1), 3);
}

void SendRing::push(buffer* frame)
{
    frames[write] = frame;
    write = (write + 1) % slots;
}

buffer* SendRing::pop()
{
    buffer* frame = frames[acked];
    const bool was_next = next == acked;
    acked = (acked + 1) % slots;
    if (was_next)
        next = acked;
    return frame;
}

Conditions l2link::conditions() const
{
    return transferring() ? transfer_conditions[static_cast<int>(state) - first_transfer_state] : Conditions{};
}

void l2link::enter(Conditions conditions)
{
    const auto index = std::ranges::find(transfer_conditions, conditions) - transfer_conditions.begin();
    state = static_cast<LinkState>(first_transfer_state + index);
}

bool l2link::idle() const
{
    return state == LinkState::disconnected && rx_queue.count == 0 && send_ring.empty() && owed == Indication::none;
}

LockedLink l2_lock(l2link& link)
{
    lock_byte(link.lock);
    return LockedLink(&link);
}

void l2_drop_oldest(l2link& link)
{
    const unsigned slot = link.send_ring.acked;
    buffer* frame = link.send_ring.pop();
    if (!checkbuf(frame, "txok")) {
        l2_txdiag(link, slot);
        return;
    }
    if (frame->kind == SendRing::sent_kind)
        withdraw_from_driver(link.port, &frame->data[frame->address_length - link.path.length()]);
    buf_discard(frame);
}

void l2_drop_partial_input(l2link& link)
{
    qclear(link.resequencer.held);
    link.resequencer = {};
    buf_discard(link.reassembly.head);
    link.reassembly = {};
}

void l2_clearlink(l2link& link)
{
    while (!link.send_ring.empty())
        l2_drop_oldest(link);
    link.send_ring = {};
    l2_drop_partial_input(link);
    link.disconnect_pending = 0;
    link.disconnect_asked_at = 0;
    link.acknowledged_at = 0;
    link.vr = 0;
    link.last_nr_sent = 0;
    link.retries = 0;
    link.srtt = 0;
    link.stats.connect_time = 0;
    link.data_event_posted = false;
}

bool l2_setlocal(l2link& link, std::string_view call)
{
    if (link.state != LinkState::disconnected)
        return false;
    link.local() = ax25_aton(call);
    link.path.digi_count = 0;
    return true;
}

void l2_txdiag(const l2link& link, unsigned slot)
{
    const SendRing& ring = link.send_ring;
    netlog("!%d:fm %a to %a TxC %d TxOK %d TxP %d I %d Z %d %p t %x c %x", link.port, link.remote(), link.local(),
           ring.write, ring.acked, ring.count(), slot, link.state, &ring, link.last_row, link.last_control);
}

} // namespace kelo
