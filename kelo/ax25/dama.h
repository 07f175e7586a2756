// DAMA: on a port that serves one of four rounds the node is master and its stations transmit only when polled. A link
// whose remote station is a master follows it as slave.
#pragma once

#include "ax25/link.h"

namespace kelo {

constexpr int dama_round_count = 4;

// Sets up the rounds, with the parameters of dama.cfg where there is one.
void dama_init();

// Empties the rounds and gives them their built-in parameters, as before `dama_init`. Their processes must have ended.
void dama_reset();

// Joins a link that has been entered to the round of its port, if the port has one.
void dama_user(l2link& link);

// Takes a link out of its round.
void dama_leave(l2link& link);

// Keeps a copy of a frame until the round has a pause between polls. False when it was not taken.
bool dama_queue(int round, int port, ByteView frame);

// Notes from a received frame whether the link's remote station is a master, and lets the port follow it.
void l2_damacheck(l2link& link, const buffer& frame);

// `dama`: the users of the rounds, or for the sysop their parameters.
void dama_cmd(std::string_view arguments);

} // namespace kelo
