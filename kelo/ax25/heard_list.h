// The stations that the node hears directly: where, when and how much.
#pragma once

#include "os/clock.h"
#include "runtime/buffer.h"
#include "runtime/callsign.h"

#include <optional>
#include <vector>

namespace kelo {

struct mh_entry {
    ax25_addr call{};
    uint8_t port = 0;
    bool is_static = false; // bound to its port by the operator
    UnixTime time = 0;
    uint32_t bytes = 0;
};

// Makes an empty list of at most `size` stations. It is on while the TNC option says so.
void mh_init(size_t size);

size_t mh_capacity();

// Sets the TNC option. Switching the list off empties it.
void mh_enable(bool on);

// Notes the station from which a classified frame was heard. In a full list it replaces the one heard longest ago.
void mh_heard(const buffer& frame);

// The port on which the station was heard, or else the same call with another SSID.
std::optional<int> mh_port(const ax25_addr& station);

// The entries in the order of their calls.
std::vector<mh_entry> mh_copy();

// Binds a station to a port. False when the list is off or the port does not exist.
bool mh_addstatic(int port, const ax25_addr& station);

// Prints every entry.
void mh_print();

// `mheard`.
void cmd_mheard(std::string_view arguments);

} // namespace kelo
