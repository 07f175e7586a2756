// Incoming connections: each gets a process USER, which runs the service that the lower layer chose.
#pragma once

#include "session/connection.h"

namespace kelo {

// The built-in services. A module's service number is 0x80 plus its slot.
constexpr std::uint8_t service_commands = 0; // "con": the node prompt
constexpr std::uint8_t service_mailbox = 1;  // "box"
constexpr std::uint8_t service_relay = 2;    // "flx": a connection made through the node to another station
constexpr std::uint8_t service_terminal = 3; // "trm": a connection to one of the operator's channels

// Binds a handle to `object` and makes a new USER process its owner. Never waits: false when no handle or no stack is
// free, and the caller then disconnects or refuses.
bool l7_newuser(void* object, const l7_methods& methods, std::uint8_t service);

} // namespace kelo
