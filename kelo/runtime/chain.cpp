#include "runtime/chain.h"

#include <utility>

namespace kelo {
namespace {

buffer* as_segment(buffer* buf)
{
    if (buf) {
        buf->chained = true;
        buf->address_length = default_data_offset;
    }
    return buf;
}

buffer* copy_of_segment(const buffer& original, const std::source_location& where)
{
    buffer* copy = seg_new(where);
    copy->length = original.length;
    copy->address_length = original.address_length;
    copy->control = original.control;
    copy->port = original.port;
    copy->kind = original.kind;
    copy->l2 = original.l2;
    copy->data = original.data;
    return copy;
}

bool fit_to_send(const chain_stats& stats)
{
    if (stats.total <= max_info_length)
        return stats.later_segments == 0;
    return stats.head_length <= first_piece_room && stats.longest_later <= later_piece_room;
}

} // namespace

buffer* seg_alloc(unsigned reserve, std::source_location where)
{
    return as_segment(sgetbuf(reserve, where));
}

buffer* seg_new(std::source_location where)
{
    return as_segment(getbuf_wait(usual_reserve, where));
}

void chain_wopen(chain_writer& writer, size_t first_room, size_t later_room, std::source_location where)
{
    chain_wappend(writer, seg_new(where), first_room, later_room);
}

void chain_wappend(chain_writer& writer, buffer* frame, size_t first_room, size_t later_room)
{
    const size_t capacity = std::min({first_room, max_info_length, frame->info_area().size()});
    frame->chained = true;
    writer.room = capacity - std::min<size_t>(capacity, frame->length);
    writer.later_room = std::clamp<size_t>(later_room, 1, max_info_length);
    writer.head = writer.current = frame;
}

void chain_write(chain_writer& writer, ByteView source, std::source_location where)
{
    while (!source.empty()) {
        if (writer.room == 0) {
            buffer* segment = seg_new(where);
            writer.current->next_segment = segment;
            writer.current = segment;
            writer.room = writer.later_room;
        }
        const size_t count = std::min(writer.room, source.size());
        std::ranges::copy(source.first(count), writer.current->info_area().begin() + writer.current->length);
        writer.current->length += count;
        writer.room -= count;
        source = source.subspan(count);
    }
}

void chain_wfree(chain_writer& writer, std::source_location where)
{
    freesbuf(std::exchange(writer, {}).head, where);
}

void chain_ropen(chain_reader& reader, const buffer* head)
{
    reader = {.offset = 0, .current = head};
}

size_t chain_avail(chain_reader& reader)
{
    while (reader.current && reader.offset >= reader.current->info().size())
        chain_ropen(reader, reader.current->next_segment);
    return reader.current ? reader.current->info().size() - reader.offset : 0;
}

ByteView chain_next(chain_reader& reader, size_t limit)
{
    const size_t count = std::min(chain_avail(reader), limit);
    if (count == 0)
        return {};
    reader.offset += count;
    return reader.current->info().subspan(reader.offset - count, count);
}

size_t chain_read(chain_reader& reader, ByteSpan destination)
{
    ByteWriter out(destination);
    while (out.room() > 0 && chain_avail(reader) > 0)
        out.bytes(chain_next(reader, out.room()));
    return out.size();
}

size_t chain_skip(chain_reader& reader, size_t count)
{
    size_t skipped = 0;
    while (skipped < count && chain_avail(reader) > 0)
        skipped += chain_next(reader, count - skipped).size();
    return skipped;
}

size_t chain_copy(chain_writer& writer, chain_reader& reader, size_t count, std::source_location where)
{
    size_t moved = 0;
    while (moved < count && chain_avail(reader) > 0) {
        const ByteView piece = chain_next(reader, count - moved);
        chain_write(writer, piece, where);
        moved += piece.size();
    }
    return moved;
}

chain_stats chain_stat(const buffer* head)
{
    chain_stats stats{.total = head->length, .head_length = head->length};
    for (const buffer* segment = head->next_segment; segment; segment = segment->next_segment) {
        stats.total += segment->length;
        ++stats.later_segments;
        stats.longest_later = std::max<size_t>(stats.longest_later, segment->length);
    }
    return stats;
}

buffer* chain_dup(const buffer* head, std::source_location where)
{
    buffer* copy = nullptr;
    buffer** end = &copy;
    for (const buffer* segment = head; segment; segment = segment->next_segment) {
        *end = copy_of_segment(*segment, where);
        end = &(*end)->next_segment;
    }
    return copy;
}

void chain_link(buffer* head, buffer* tail)
{
    buffer* last = head;
    while (last->next_segment)
        last = last->next_segment;
    last->next_segment = tail;
    for (buffer* segment = head; segment; segment = segment->next_segment)
        segment->chained = true;
}

chain_stats chain_resegment(buffer* head, std::source_location where)
{
    const chain_stats stats = chain_stat(head);
    if (fit_to_send(stats))
        return stats;

    chain_reader reader;
    chain_writer writer;
    chain_ropen(reader, head);
    chain_wopen(writer, stats.total <= max_info_length ? max_info_length : first_piece_room, later_piece_room, where);
    chain_copy(writer, reader, stats.total, where);

    // The caller keeps its pointer, so the two heads change places and the new one leaves with the old segments.
    buffer* spare = writer.head;
    spare->pid() = head->pid();
    head->address_length = spare->address_length;
    head->length = spare->length;
    head->data = spare->data;
    head->chained = true;
    std::swap(head->next_segment, spare->next_segment);
    chain_wfree(writer, where);
    return chain_stat(head);
}

} // namespace kelo
