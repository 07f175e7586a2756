// Layer 2's settings and counters of each logical port.
#pragma once

#include "ax25/link.h"
#include "port/port.h"

#include <string>

namespace kelo {

constexpr size_t max_port_name = 15;

struct l2_portrec {
    uint32_t t3 = default_t3;
    uint8_t retries = default_retries;
    uint8_t window = max_window;
    uint8_t quality = 64; // for NetROM
    uint8_t acon = 0;     // connect NetROM neighbours automatically
    std::string name;     // a leading '!' hides the port from all but the sysop

    // Bytes of every frame.
    uint32_t rx_bytes = 0;
    uint32_t tx_bytes = 0;

    // Bytes of I frames, with their heads.
    uint32_t info_sent = 0; // for the first time
    uint32_t info_resent = 0;
    uint32_t info_accepted = 0;
    uint32_t info_discarded = 0; // received again or out of sequence

    // Kept by the statistics.
    uint32_t previous_total = 0;
    uint32_t bit_rate = 0;

    uint16_t links = 0;
};

// Frees every logical port and gives each a record with the defaults.
void l2_portinit();

// Null for a port that does not exist.
l2_portrec* l2_port(int port);

// Counts a frame that a driver has taken.
void l2_count_sent(int port, size_t length);

// Whether the current user may see the port.
bool port_allowed(int port);

// These set the value, unless it is negative, and return the port's. A port that does not exist has 0.
int l2_portquality(int port, int value = only_read);
int l2_portacon(int port, int value = only_read);

} // namespace kelo
