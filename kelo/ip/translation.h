// Static one-to-one translation of the addresses in routed datagrams.
#pragma once

#include "ip/datagram.h"

namespace kelo {

// Replaces the addresses that the table names, also in the datagram that an ICMP error quotes, and corrects the
// checksums that cover them.
void iptrans_apply(Datagram& datagram);

// The `iptrans` command.
void cmd_iptrans(std::string_view arguments);

// Forgets every address translation.
void iptrans_reset();

} // namespace kelo
