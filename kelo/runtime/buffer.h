// The fixed pool that holds every frame and message, and the queues that pass buffers between processes. Whoever takes
// a buffer owns it and must free it or pass it on. Each operation stamps its caller into the buffer for the
// diagnostics.
#pragma once

#include "runtime/bytes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <source_location>

namespace kelo {

class File;
struct l2link;
struct pcb;

constexpr size_t buffer_data_size = 336;
constexpr size_t max_info_length = 256;

// Where outgoing data starts: behind room for the longest address field.
constexpr uint8_t default_data_offset = 70;

// The control byte and protocol identifier stand between the address field and the information.
constexpr size_t control_and_pid_size = 2;

// A received frame's length counts two check bytes, whether or not the driver had any.
constexpr size_t check_bytes_size = 2;

// Kinds below this are frames; from here on they are indications.
constexpr uint8_t first_indication_kind = 46;

// A log line or message on the monitor feed: a received frame without an address field.
constexpr uint8_t text_message_kind = '8';

// What most takers leave in the pool for layer 2.
constexpr unsigned usual_reserve = 35;

// What one buffer counts for in the memory estimates, the same on every machine.
constexpr uint32_t nominal_buffer_size = 364;

// `data` holds an address field (or room for one), control byte, protocol identifier and information. `length` has one
// of two meanings, by the direction of travel: on the way up from a driver it counts the whole frame and its check
// bytes (received_info); on the way down and in a chain it counts the information alone (info).
struct buffer {
    buffer* link = nullptr;         // the successor in a queue
    buffer* next_segment = nullptr; // the successor in a chain
    uint16_t readers = 0;           // subscribers of a broadcast queue that have yet to read it
    uint16_t length = 0;
    uint8_t address_length = 0; // also the data offset of outgoing data
    uint8_t control = 0;        // the control byte, or the interface number of an IP datagram
    uint8_t port = 0;
    uint8_t kind = 0;
    std::array<uint8_t, buffer_data_size> data{};
    l2link* l2 = nullptr; // the link that the frame belongs to
    bool chained = false; // part of a chain, to be freed with freesbuf

    // The pool's own bookkeeping.
    bool queued = false;
    const pcb* taker = nullptr;
    std::source_location stamp;

    bool is_indication() const { return kind >= first_indication_kind; }
    size_t info_offset() const { return address_length + control_and_pid_size; }

    uint8_t& pid() { return data[info_offset() - 1]; }
    uint8_t pid() const { return data[info_offset() - 1]; }

    // All the room behind the protocol identifier.
    ByteSpan info_area() { return ByteSpan(data).subspan(info_offset()); }
    ByteView info_area() const { return ByteView(data).subspan(info_offset()); }

    // The information of outgoing data or of a chain segment.
    ByteSpan info() { return info_area().first(fitting(length)); }
    ByteView info() const { return info_area().first(fitting(length)); }

    // The information of a received frame; empty when the frame has none.
    ByteSpan received_info() { return info_area().first(fitting(received_info_length())); }
    ByteView received_info() const { return info_area().first(fitting(received_info_length())); }

    // Sets `length` so that received_info() has `size` bytes.
    void set_received_length(size_t size) { length = static_cast<uint16_t>(info_offset() + size + check_bytes_size); }

private:
    size_t fitting(size_t size) const { return std::min(size, buffer_data_size - info_offset()); }
    size_t received_info_length() const { return length - std::min<size_t>(length, info_offset() + check_bytes_size); }
};

// First in, first out. Walk it from `head` along `link`, which is null in the last buffer.
struct bufqueue {
    unsigned count = 0;
    buffer* head = nullptr;
    buffer* tail = nullptr;
};

// Builds the pool of `wanted` buffers, or as many as memory allows. Ends the program unless more than `min` fit.
void buf_init(unsigned min, unsigned wanted);

// Gives the pool's memory back; until the next `buf_init` there are no buffers. Whoever held one must be gone.
void buf_release();

// The number of free buffers.
unsigned buf_avail();

// The number of buffers in the pool.
unsigned buf_total();

// Takes a buffer, with every header field cleared and the data as its last user left it. An empty pool ends the program
// after writing buffer.txt, so nothing that a stranger can cause should depend on this.
buffer* getbuf(std::source_location where = std::source_location::current());

// Takes a buffer if more than `reserve` are free; otherwise logs the shortage and returns null.
buffer* sgetbuf(unsigned reserve, std::source_location where = std::source_location::current());

// As sgetbuf, without the log lines. The log itself takes its buffers this way.
buffer* sgetbuf_quiet(unsigned reserve, std::source_location where = std::source_location::current());

// Lets other processes run until more than `reserve` buffers are free, and takes one. A wait is logged once. While the
// node is being reset, any free buffer will do.
buffer* getbuf_wait(unsigned reserve = usual_reserve, std::source_location where = std::source_location::current());

// Returns one buffer to the pool. A foreign pointer or a buffer that is free or queued is logged and refused.
bool freebuf(buffer* buf, std::source_location where = std::source_location::current());

// Returns a whole chain to the pool; a head that is not marked as chained is logged and freed all the same.
bool freesbuf(buffer* head, std::source_location where = std::source_location::current());

// Frees a single buffer or a chain, whichever it is. Null is ignored.
void buf_discard(buffer* buf, std::source_location where = std::source_location::current());

// Whether `buf` is a buffer of the pool and in no queue. If not, the reason is logged under the caller's `name`.
bool checkbuf(const buffer* buf, const char* name);

// Forgets the queue's content.
void qinit(bufqueue& queue);

// Appends a buffer. False, with the reason logged, when checkbuf refuses it.
bool qwrite(bufqueue& queue, buffer* buf, std::source_location where = std::source_location::current());

// Takes the oldest buffer; null when there is none.
buffer* qread(bufqueue& queue, std::source_location where = std::source_location::current());

// Frees everything in the queue.
void qclear(bufqueue& queue, std::source_location where = std::source_location::current());

// Lists the buffers that somebody holds, and where they were taken, to `file` or else to the current user.
void buf_list(File* file);

// Logs the top 32 words of the caller's stack.
void stkdump();

struct BufferDiscarder {
    void operator()(buffer* buf) const { buf_discard(buf); }
};

// Frees its buffer or chain at the end of the scope, unless release() has passed it on.
using OwnedBuffer = std::unique_ptr<buffer, BufferDiscarder>;

} // namespace kelo
