// What every part of the convers server knows: its name, its time and its process.
//
// Only the server's process changes convers data. The users' processes post lines to it and take buffers from their own
// output queues, each in one step, so nothing here needs a lock.
#pragma once

#include "os/clock.h"
#include "runtime/callsign.h"

#include <string>
#include <string_view>

namespace kelo {

struct pcb;

// The sender of the server's own messages. It is longer than a callsign, so no local user can pose as it.
constexpr std::string_view cvs_server_name = "conversd";

constexpr std::string_view cvs_version = "3.12";
constexpr std::string_view cvs_revision = "VL-3.12x";

inline pcb* cvs_proc = nullptr;
inline UnixTime cvs_now = 0; // stands still while a line is processed
inline UnixTime cvs_boot = 0;
inline ax25_addr cvs_mycall;
inline std::string cvs_myhost; // the call in lower case, without SSID

// Forgets the connections, channels, hosts and links, and the server's call, name and time, as before the server
// first started. Only while no process of the node runs.
void cvs_reset();

} // namespace kelo
