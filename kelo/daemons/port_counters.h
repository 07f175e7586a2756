// The ports' traffic counters: their bit rates, their listing, and the file statstat.cfg, which carries them and the
// ports' names over a restart.
#pragma once

#include <cstdint>

namespace kelo {

// Restores names and counters. Records for unknown ports and a cut last record are skipped.
void port_counters_load();

// Saves those of every port that has a baud rate.
void port_counters_save();

// Sets each port's bit rate from its traffic since the last call, which was `elapsed_ms` ago.
void port_rates_update(std::uint32_t elapsed_ms);

// The bytes sent and received on all ports; wraps.
std::uint32_t stat_traffic();

// `stati p`.
void port_counters_print();

} // namespace kelo
