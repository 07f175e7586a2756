#include "runtime/broadcast_queue.h"

#include "runtime/process.h"

namespace kelo {
namespace {

abo_queue monitor_feed;

// Marks a queue as being changed for the length of a scope.
class Changing {
public:
    explicit Changing(abo_queue& queue) : queue_(queue) { queue_.locked = true; }
    Changing(const Changing&) = delete;
    Changing& operator=(const Changing&) = delete;
    ~Changing() { queue_.locked = false; }

private:
    abo_queue& queue_;
};

buffer* advance(abo_reader& reader)
{
    buffer* frame = reader.current;
    if (frame)
        reader.current = frame->link;
    return frame;
}

// Frames leave from the head only, so one that everybody has read waits behind an older one that is still held.
void drop(abo_queue& queue, buffer& frame)
{
    --frame.readers;
    while (queue.frames.count > 0 && queue.frames.head->readers == 0)
        freebuf(qread(queue.frames));
}

void skip_oldest_frame(abo_queue& queue)
{
    const buffer* oldest = queue.frames.head;
    for (abo_reader* reader = queue.readers; reader; reader = reader->next)
        if (reader->current == oldest)
            drop(queue, *advance(*reader));
}

} // namespace

void abo_init(abo_queue& queue, unsigned limit)
{
    for (abo_reader* reader = queue.readers; reader; reader = reader->next)
        reader->active = false;
    queue = {};
    queue.limit = limit;
}

void abo_subscribe(abo_reader& reader, abo_queue& queue, pcb* owner)
{
    reader = {.next = queue.readers, .current = nullptr, .owner = owner, .queue = &queue, .active = true};
    queue.readers = &reader;
    ++queue.subscribers;
}

unsigned abo_unsubscribe(abo_reader& reader)
{
    if (!reader.active)
        return reader.queue ? reader.queue->subscribers : 0;
    abo_queue& queue = *reader.queue;
    const Changing changing(queue);
    while (buffer* frame = advance(reader))
        drop(queue, *frame);

    abo_reader** link = &queue.readers;
    while (*link != &reader)
        link = &(*link)->next;
    *link = reader.next;
    reader.active = false;
    return --queue.subscribers;
}

void abo_put(abo_queue& queue, buffer* buf)
{
    if (queue.locked || queue.subscribers == 0 || queue.frames.count >= queue.limit) {
        freebuf(buf);
        return;
    }
    const Changing changing(queue);
    if (!qwrite(queue.frames, buf))
        return;
    buf->readers = static_cast<uint16_t>(queue.subscribers);
    for (abo_reader* reader = queue.readers; reader; reader = reader->next) {
        if (!reader->current)
            reader->current = buf;
        proc_trigger(reader->owner);
    }
    if (queue.frames.count >= queue.limit)
        skip_oldest_frame(queue);
}

buffer* abo_get(abo_reader& reader)
{
    return reader.active ? advance(reader) : nullptr;
}

void abo_release(abo_reader& reader, buffer* buf)
{
    const Changing changing(*reader.queue);
    drop(*reader.queue, *buf);
}

bool abo_get_copy(abo_reader& reader, buffer& copy)
{
    buffer* frame = abo_get(reader);
    if (!frame)
        return false;
    copy = *frame;
    abo_release(reader, frame);
    return true;
}

void abo_wait_idle(const abo_queue& queue)
{
    while (queue.subscribers > 0)
        task_switch();
}

void mon_init(unsigned limit)
{
    abo_init(monitor_feed, limit);
}

void mon_put(buffer* buf)
{
    abo_put(monitor_feed, buf);
}

void mon_subscribe(abo_reader& reader, pcb* owner)
{
    abo_subscribe(reader, monitor_feed, owner);
}

bool mon_has_subscribers()
{
    return monitor_feed.subscribers > 0;
}

unsigned mon_count()
{
    return monitor_feed.frames.count;
}

} // namespace kelo
