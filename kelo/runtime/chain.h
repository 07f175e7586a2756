// Chains carry information that is longer than one buffer: a head and further segments, each with its length counting
// the information alone. Whatever needs a new segment waits for one, so a chain never fails for lack of buffers.
#pragma once

#include "runtime/buffer.h"

namespace kelo {

struct chain_writer {
    size_t room = 0;       // left in the current segment
    size_t later_room = 0; // of each further segment
    buffer* head = nullptr;
    buffer* current = nullptr;
};

struct chain_reader {
    size_t offset = 0;
    const buffer* current = nullptr; // null when the chain is used up
};

struct chain_stats {
    size_t total = 0;
    size_t later_segments = 0;
    size_t head_length = 0;
    size_t longest_later = 0;
};

// The rooms that leave space for the bytes that AX.25 segmentation puts in front of each piece.
constexpr size_t first_piece_room = 254;
constexpr size_t later_piece_room = 255;

// An empty chain of one segment at the default data offset; null, and logged, unless more than `reserve` are free.
buffer* seg_alloc(unsigned reserve, std::source_location where = std::source_location::current());

// As seg_alloc with the usual reserve, but waits until there is a buffer.
buffer* seg_new(std::source_location where = std::source_location::current());

// Starts a new chain whose first and later segments take the given numbers of bytes, 256 at most.
void chain_wopen(chain_writer& writer, size_t first_room = max_info_length, size_t later_room = max_info_length,
                 std::source_location where = std::source_location::current());

// Starts appending to `frame`, which becomes the head of a chain. What it holds already counts towards `first_room`.
void chain_wappend(chain_writer& writer, buffer* frame, size_t first_room = max_info_length,
                   size_t later_room = max_info_length);

// Appends bytes. A new segment is taken only when a byte has to go into it.
void chain_write(chain_writer& writer, ByteView source, std::source_location where = std::source_location::current());

// Frees the writer's chain.
void chain_wfree(chain_writer& writer, std::source_location where = std::source_location::current());

// Starts reading at the first information byte of the chain.
void chain_ropen(chain_reader& reader, const buffer* head);

// The bytes left in the current segment, after stepping over empty ones; 0 at the end of the chain.
size_t chain_avail(chain_reader& reader);

// Consumes up to `limit` bytes of one segment and returns them in place; empty at the end of the chain.
ByteView chain_next(chain_reader& reader, size_t limit = max_info_length);

// Fills `destination` as far as the chain goes and returns the number of bytes.
size_t chain_read(chain_reader& reader, ByteSpan destination);

// Passes over up to `count` bytes and returns how many there were.
size_t chain_skip(chain_reader& reader, size_t count);

// Moves up to `count` bytes from one chain to another and returns how many there were.
size_t chain_copy(chain_writer& writer, chain_reader& reader, size_t count,
                  std::source_location where = std::source_location::current());

// Measures a chain.
chain_stats chain_stat(const buffer* head);

// A new chain with the same header fields and data, segment by segment. Null for null.
buffer* chain_dup(const buffer* head, std::source_location where = std::source_location::current());

// Hangs chain `tail` behind the last segment of chain `head`.
void chain_link(buffer* head, buffer* tail);

// Re-cuts a chain for layer 2, unless it is fit to send: up to 256 bytes become one segment, more become pieces of at
// most first_piece_room and later_piece_room bytes. `head` stays the head and keeps its port, kind, link and protocol
// identifier; a re-cut chain starts at the default data offset. Returns the measures of the result.
chain_stats chain_resegment(buffer* head, std::source_location where = std::source_location::current());

} // namespace kelo
