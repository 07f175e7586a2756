// Broadcast queues hand one stream of buffers to any number of readers without copying. The monitor feed, which carries
// every monitored frame and log line, is one of them. Nothing here switches processes except abo_wait_idle.
#pragma once

#include "runtime/buffer.h"

namespace kelo {

struct abo_queue;

// A subscription. It belongs to the reading process and must stay in place until it is unsubscribed.
struct abo_reader {
    abo_reader* next = nullptr;
    buffer* current = nullptr; // the next frame to read; null when all is read
    pcb* owner = nullptr;      // triggered when a frame arrives
    abo_queue* queue = nullptr;
    bool active = false;
};

struct abo_queue {
    bufqueue frames; // not yet read by everybody, oldest first
    unsigned subscribers = 0;
    unsigned limit = 0;
    abo_reader* readers = nullptr;
    bool locked = false; // being changed; a fault logged meanwhile must not come back in through the monitor feed
};

// Makes an empty queue that holds at most `limit` frames. Whoever read it before is no longer subscribed.
void abo_init(abo_queue& queue, unsigned limit);

// From now on `reader` sees every frame that is put.
void abo_subscribe(abo_reader& reader, abo_queue& queue, pcb* owner);

// Releases what the reader has not read and ends its subscription. Returns the number of subscribers left.
unsigned abo_unsubscribe(abo_reader& reader);

// Takes over `buf` and queues it for the present subscribers; frees it when there are none or the queue is full.
// At the limit the slowest readers lose their oldest frame.
void abo_put(abo_queue& queue, buffer* buf);

// The reader's next frame, or null. It is shared: do not change or free it, but pass it to abo_release, and do so
// before any long wait, since a frame that is held keeps all later ones in the queue.
buffer* abo_get(abo_reader& reader);

// The reader has finished with a frame from abo_get.
void abo_release(abo_reader& reader, buffer* buf);

// Takes the reader's next frame as a copy on the caller's side and releases the shared one. False when there is none.
// This is the way to read for a process that may have to wait for its user.
bool abo_get_copy(abo_reader& reader, buffer& copy);

// Lets other processes run until the queue has no subscribers.
void abo_wait_idle(const abo_queue& queue);

// Empties the monitor feed and sets its limit. The buffer pool calls this when it is built.
void mon_init(unsigned limit);

// Hands a frame or message to the monitor feed, which takes it over.
void mon_put(buffer* buf);

// Subscribes `reader` to the monitor feed.
void mon_subscribe(abo_reader& reader, pcb* owner);

// Whether anybody reads the monitor feed, so that making a copy for it is worth a buffer.
bool mon_has_subscribers();

// The number of frames waiting in the monitor feed.
unsigned mon_count();

} // namespace kelo
