#include "ax25/delivery.h"

#include "ax25/frame.h"
#include "ax25/hooks.h"
#include "runtime/log.h"
#include "runtime/process.h"

#include <utility>

namespace kelo {
namespace {

// Returns the chain when layer 3 does not want it.
OwnedBuffer offer(OwnedBuffer chain)
{
    chain->chained = true;
    buffer* head = chain.release();
    if (l2_hooks.pid_dispatch(head))
        return nullptr;
    head->chained = head->next_segment != nullptr;
    return OwnedBuffer(head);
}

OwnedBuffer offer_unlocked(l2link& link, OwnedBuffer chain)
{
    unlock_byte(link.lock);
    chain = offer(std::move(chain));
    lock_byte(link.lock);
    return chain;
}

// The head keeps the form of a received frame, with the datagram's own protocol identifier in the usual place.
void start_datagram(l2link& link, OwnedBuffer frame, uint8_t segment)
{
    if ((segment & first_segment_bit) == 0) {
        netlog("%a: Segment %02x without starting Frame", link.remote(), segment);
        return;
    }
    frame->address_length += 2;
    frame->chained = true;
    buffer* head = frame.release();
    link.reassembly = {head, head, static_cast<uint8_t>(segment & ~first_segment_bit)};
}

void continue_datagram(l2link& link, OwnedBuffer frame, uint8_t segment)
{
    Reassembly& datagram = link.reassembly;
    if (segment != --datagram.segments_due) {
        netlog("%a: Invalid segment number (%02x) expected: %02x", link.remote(), segment, datagram.segments_due);
        buf_discard(std::exchange(datagram, {}).head);
        return;
    }
    frame->address_length += 1;
    frame->length = frame->received_info().size();
    frame->chained = true;
    datagram.tail->next_segment = frame.get();
    datagram.tail = frame.release();
}

void reassemble(l2link& link, OwnedBuffer frame)
{
    const uint8_t segment = frame->received_info().front();
    if (link.reassembly.head)
        continue_datagram(link, std::move(frame), segment);
    else
        start_datagram(link, std::move(frame), segment);
    if (link.reassembly.head && link.reassembly.segments_due == 0)
        offer_unlocked(link, OwnedBuffer(std::exchange(link.reassembly, {}).head));
}

void queue_for_owner(l2link& link, OwnedBuffer frame)
{
    if (link.state == LinkState::disconnected) {
        netlog("!received info frame via disc channel");
        l2_txdiag(link, 0);
        return;
    }
    qwrite(link.rx_queue, frame.release());
    proc_trigger(link.owner);
}

} // namespace

void l2_deliver(l2link& link, OwnedBuffer frame)
{
    frame->control = came_over_link;
    frame->l2 = &link;
    if (frame->pid() == pid_text || !ax25_cmp(link.local(), l2_mycall()))
        queue_for_owner(link, std::move(frame));
    else if (frame->pid() == pid_segment)
        reassemble(link, std::move(frame));
    else if (OwnedBuffer refused = offer_unlocked(link, std::move(frame)))
        queue_for_owner(link, std::move(refused));
}

void l2_deliver_datagram(OwnedBuffer frame)
{
    frame->control = came_as_datagram;
    frame->l2 = &l2_unproto();
    offer(std::move(frame));
}

} // namespace kelo
