// The SYN ACKs that listeners repeat. A SYN ACK may be lost, and so may the acknowledgement that would complete it; a
// client of a server that speaks first then waits for ever. Each SYN ACK is therefore kept and repeated a few times
// until its connection is made, in a table apart from the connections, so that forged SYNs take up nothing but this.
#pragma once

#include "ip/tcp/tcp_socket.h"

#include <optional>

namespace kelo {

struct SynAnswer {
    Endpoint local;
    Endpoint remote;
    uint32_t peer_iss = 0;
    uint32_t cookie = 0;
    uint32_t first_ms = 0; // when it first went out, from which its repeats and its end are timed
    uint32_t sent_ms = 0;  // the last time it went out
    uint8_t repeats = 0;
    bool held_off = false; // the peer has answered it, and found no room
    bool kept = false;
};

// Sends the SYN ACK, now and as a repeat.
void syn_answer_send(SynAnswer& answer);

// Keeps an answer until it is forgotten, or its repeats have run out, or newer ones of its bucket push it out. An
// answer of the same ends that was kept before is forgotten.
void syn_answer_keep(const SynAnswer& answer);

// The answer kept for the SYN of these ends that began at `peer_iss`, or null.
SynAnswer* syn_answer_to(const Endpoint& local, const Endpoint& remote, uint32_t peer_iss);

// The answer kept that carries this cookie, or null.
SynAnswer* syn_answer_with_cookie(const Endpoint& local, const Endpoint& remote, uint32_t cookie);

// Its connection is made.
void syn_answer_forget(const Endpoint& local, const Endpoint& remote);

// The repeats that an answer first sent at `first_ms` has had by `now`, had it been kept all along; nothing when it
// would have ended by then.
std::optional<uint8_t> syn_answer_repeats_by(uint32_t first_ms, uint32_t now);

// How many SYN ACKs are kept to be repeated.
size_t tcp_syn_answers_kept();

// Sends the repeats that are due. The result is how long until the next one is due, or nothing when none is.
std::optional<uint32_t> tcp_repeat_syn_answers();

// Forgets the SYN ACKs to be repeated.
void tcp_syn_answers_reset();

} // namespace kelo
