// The commands that work on the ARP table.
#pragma once

#include <string_view>

namespace kelo {

// The `arplist` and `arp` commands.
void arp_list(std::string_view arguments);
void cmd_arp(std::string_view arguments);

// The `getip` command: lends the user an address out of IPADDR.NET.
void cmd_getip(std::string_view arguments);

} // namespace kelo
