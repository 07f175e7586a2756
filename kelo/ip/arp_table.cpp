#include "ip/arp_table.h"

#include "runtime/log.h"

#include <tuple>

namespace kelo {
namespace {

constexpr size_t max_waiting_per_entry = 10;

// Any stranger can make entries and have datagrams wait. The operator's permanent entries always find room.
constexpr size_t max_entries = 4096;
constexpr size_t max_waiting_bytes = 256 * 1024;

std::vector<arp_entry> table;

std::pair<ip_addr, Interface> key_of(const arp_entry& entry)
{
    return {entry.address, entry.interface};
}

size_t waiting_bytes()
{
    size_t total = 0;
    for (const arp_entry& entry : table)
        for (const Datagram& datagram : entry.waiting)
            total += sizeof datagram + datagram.size();
    return total;
}

} // namespace

std::span<arp_entry> arp_entries()
{
    return table;
}

std::span<arp_entry> arp_entries(ip_addr address)
{
    const auto first = std::ranges::lower_bound(table, address, {}, &arp_entry::address);
    return {first, std::ranges::upper_bound(table, address, {}, &arp_entry::address)};
}

arp_entry* arp_add(const arp_entry& entry)
{
    arp_entry* known = arp_find(entry.address, entry.interface);
    if (known && !known->is_permanent()) {
        known->published = entry.published;
        known->state = entry.state;
        known->timer = entry.timer;
        known->link_address = entry.link_address;
    }
    if (known)
        return known;
    if (table.size() >= max_entries && !entry.is_permanent()) {
        netlog("ARP table full");
        return nullptr;
    }
    return &*table.insert(std::ranges::lower_bound(table, key_of(entry), {}, key_of), entry);
}

arp_entry* arp_find(ip_addr address, Interface interface)
{
    const std::span<arp_entry> entries = arp_entries(address);
    const auto found = std::ranges::find(entries, interface, &arp_entry::interface);
    return found == entries.end() ? nullptr : &*found;
}

arp_entry* arp_lookup(ip_addr address, Interface interface)
{
    arp_entry* entry = arp_find(address, interface);
    return entry && entry->state != ArpState::retired ? entry : nullptr;
}

arp_entry* arp_best(ip_addr address)
{
    const auto rank = [](const arp_entry& entry) {
        return std::tuple(entry.state == ArpState::resolved, entry.is_permanent(), entry.timer);
    };
    arp_entry* best = nullptr;
    for (arp_entry& entry : arp_entries(address))
        if (entry.state != ArpState::retired && (!best || rank(entry) > rank(*best)))
            best = &entry;
    return best;
}

const arp_entry* arp_find_call(const ax25_addr& call)
{
    const auto found = std::ranges::find_if(table, [&](const arp_entry& entry) {
        return entry.state == ArpState::resolved && entry.link_address.starts_with(call.call);
    });
    return found == table.end() ? nullptr : &*found;
}

void arp_queue(arp_entry& entry, Datagram datagram)
{
    if (entry.waiting.size() == max_waiting_per_entry)
        entry.waiting.erase(entry.waiting.begin());
    if (waiting_bytes() < max_waiting_bytes)
        entry.waiting.push_back(std::move(datagram));
}

std::vector<Datagram> arp_age(uint32_t seconds)
{
    const auto runs_out = [seconds](const arp_entry& entry) {
        return !entry.is_permanent() && static_cast<uint32_t>(entry.timer) <= seconds;
    };
    std::vector<Datagram> stranded;
    for (arp_entry& entry : table)
        if (runs_out(entry))
            std::ranges::move(entry.waiting, std::back_inserter(stranded));
    std::erase_if(table, runs_out);
    for (arp_entry& entry : table)
        if (!entry.is_permanent())
            entry.timer -= static_cast<int32_t>(seconds);
    return stranded;
}

void arp_reset()
{
    table.clear();
}

} // namespace kelo
