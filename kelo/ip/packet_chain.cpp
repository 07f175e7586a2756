#include "ip/packet_chain.h"

#include "runtime/chain.h"

namespace kelo {
namespace {

// Moves up to `room` bytes from the front of `packet` into a new segment.
buffer* cut_segment(ByteView& packet, size_t room, unsigned reserve, const std::source_location& where)
{
    buffer* segment = seg_alloc(reserve, where);
    if (!segment)
        return nullptr;
    segment->length = std::min(room, packet.size());
    std::ranges::copy(packet.first(segment->length), segment->info().begin());
    packet = packet.subspan(segment->length);
    return segment;
}

unsigned buffer_count(const buffer* chain)
{
    return 1 + chain_stat(chain).later_segments;
}

} // namespace

OwnedBuffer packet_chain(ByteView packet, uint8_t pid, unsigned reserve, std::source_location where)
{
    const bool single = packet.size() <= max_info_length;
    OwnedBuffer head(cut_segment(packet, single ? max_info_length : first_piece_room, reserve, where));
    if (!head)
        return nullptr;
    head->pid() = pid;
    head->chained = !single;
    for (buffer* last = head.get(); !packet.empty(); last = last->next_segment) {
        last->next_segment = cut_segment(packet, later_piece_room, reserve, where);
        if (!last->next_segment)
            return nullptr;
    }
    return head;
}

OwnedBuffer received_chain(ByteView packet, uint8_t pid, unsigned reserve, std::source_location where)
{
    OwnedBuffer head = packet_chain(packet, pid, reserve, where);
    if (head)
        head->set_received_length(head->length);
    return head;
}

Bytes received_bytes(const buffer& head)
{
    Bytes bytes(head.received_info().begin(), head.received_info().end());
    for (const buffer* segment = head.next_segment; segment; segment = segment->next_segment)
        bytes.insert(bytes.end(), segment->info().begin(), segment->info().end());
    return bytes;
}

void ChainQueue::push(buffer* chain)
{
    if (qwrite(chains_, chain))
        buffers_ += buffer_count(chain);
}

OwnedBuffer ChainQueue::pop()
{
    OwnedBuffer chain(qread(chains_));
    if (chain)
        buffers_ -= buffer_count(chain.get());
    return chain;
}

} // namespace kelo
