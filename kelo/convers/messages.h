// Carries what convers users say to each other. A message goes only to the hosts that lead to one of its readers, and
// never back to `origin`, the connection that it came from.
#pragma once

#include "convers/connection.h"

namespace kelo {

// A message to everybody on a channel.
void send_cmsg(const cvs_conn* origin, std::string_view sender, int channel, std::string_view text);

// A private message to every user called `receiver`.
void send_umsg(const cvs_conn* origin, std::string_view sender, std::string_view receiver, std::string_view text);

// A private message from the server itself, which reaches the user wherever he is.
void send_server_message(std::string_view receiver, std::string_view text);

// Looks for `receiver` in convers, then among the node's other users, then on the other hosts, and invites him.
void send_invite(const cvs_conn* origin, std::string_view sender, std::string_view receiver, int channel);

} // namespace kelo
