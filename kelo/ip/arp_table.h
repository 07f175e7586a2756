// The ARP table. Nothing here switches processes; an entry may be gone after any switch.
#pragma once

#include "ip/interface.h"

namespace kelo {

// A retired entry chooses no next hop. Published entries have that state too.
enum class ArpState : uint8_t { retired, resolved, pending };

constexpr int32_t arp_permanent = 0;

struct arp_entry {
    ip_addr address;
    Interface interface;
    bool published = false; // the node answers requests for the address
    ArpState state = ArpState::retired;
    int32_t timer = arp_permanent; // the seconds left
    uint32_t uses = 0;
    hwaddr link_address = {};
    std::vector<Datagram> waiting = {};

    bool is_permanent() const { return timer == arp_permanent; }
};

// Every entry, by address and interface.
std::span<arp_entry> arp_entries();

// The entries of one address.
std::span<arp_entry> arp_entries(ip_addr address);

// Enters state, timer, link address and the published mark of `entry`; a permanent entry stays as it is. Returns what
// the table now holds for the address and interface, or null when it is full.
arp_entry* arp_add(const arp_entry& entry);

// The entry for the pair, or null. `arp_lookup` takes a retired one for none.
arp_entry* arp_find(ip_addr address, Interface interface);
arp_entry* arp_lookup(ip_addr address, Interface interface);

// The entry by which an address is reached when any interface will do: a permanent one, else the resolved one with the
// most time left, else a pending one, else null.
arp_entry* arp_best(ip_addr address);

// The first resolved entry of a station, whatever the SSID, or null.
const arp_entry* arp_find_call(const ax25_addr& call);

// Keeps a datagram until its entry is resolved. The oldest gives way to it when too many wait.
void arp_queue(arp_entry& entry, Datagram datagram);

// Counts `seconds` off the timers and removes the entries that have run out. Returns the datagrams that waited there.
std::vector<Datagram> arp_age(uint32_t seconds);

// Forgets every entry and what waits for it.
void arp_reset();

} // namespace kelo
