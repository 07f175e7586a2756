#include "ip/reassembly.h"

#include "ip/icmp.h"
#include "os/clock.h"

#include <list>
#include <map>

namespace kelo {
namespace {

constexpr size_t slot_count = 16;
constexpr uint32_t max_age_ms = 120'000;

// Room for two datagrams of the greatest size, in fragments of a radio link.
constexpr size_t memory_limit = 256 * 1024;

struct reasm_slot {
    std::map<size_t, Datagram> fragments; // by offset; never empty, and none overlaps another
    size_t data_size = 0;
    uint32_t last_heard = 0;

    const Datagram& first() const { return fragments.begin()->second; }
    const Datagram& last() const { return fragments.rbegin()->second; }
    size_t memory() const { return data_size + fragments.size() * (sizeof(Datagram) + first().header.size()); }
};

// The one that has waited longest for a fragment comes first.
std::list<reasm_slot> slots;

size_t end_of(const Datagram& fragment)
{
    return fragment.header.fragment_offset() + fragment.data.size();
}

bool same_datagram(const ip_header& a, const ip_header& b)
{
    return a.source == b.source && a.id == b.id && a.protocol == b.protocol && a.size() == b.size();
}

// Whether a fragment fills a gap, without contradicting what is known about the datagram's end.
bool fits(const reasm_slot& slot, const Datagram& fragment)
{
    const size_t offset = fragment.header.fragment_offset();
    const auto next = slot.fragments.lower_bound(offset);
    if (next != slot.fragments.end() && (end_of(fragment) > next->first || !fragment.header.more_fragments()))
        return false;
    if (next == slot.fragments.begin())
        return true;
    const Datagram& previous = std::prev(next)->second;
    return end_of(previous) <= offset && previous.header.more_fragments();
}

bool is_complete(const reasm_slot& slot)
{
    return !slot.last().header.more_fragments() && slot.data_size == end_of(slot.last());
}

Datagram joined(const reasm_slot& slot)
{
    Datagram whole{slot.first().header};
    whole.header.fragment = 0;
    for (const auto& [offset, fragment] : slot.fragments)
        whole.data.insert(whole.data.end(), fragment.data.begin(), fragment.data.end());
    return whole;
}

void drop_oldest()
{
    icmp_error(icmp_reassembly_timeout, slots.front().first());
    slots.pop_front();
}

bool over_limits()
{
    size_t memory = 0;
    for (const reasm_slot& slot : slots)
        memory += slot.memory();
    return slots.size() > slot_count || memory > memory_limit;
}

} // namespace

std::optional<Datagram> reasm_add(Datagram fragment)
{
    if (fragment.data.empty() || fragment.header.size() + end_of(fragment) > ip_max_datagram)
        return std::nullopt;
    const auto known = std::ranges::find_if(
        slots, [&](const reasm_slot& slot) { return same_datagram(slot.first().header, fragment.header); });
    if (known == slots.end())
        slots.emplace_back();
    else if (fits(*known, fragment))
        slots.splice(slots.end(), slots, known);
    else
        return std::nullopt;

    reasm_slot& slot = slots.back();
    slot.last_heard = msclock();
    slot.data_size += fragment.data.size();
    const size_t offset = fragment.header.fragment_offset();
    slot.fragments.emplace(offset, std::move(fragment));
    if (is_complete(slot)) {
        Datagram whole = joined(slot);
        slots.pop_back();
        return whole;
    }
    while (over_limits())
        drop_oldest();
    return std::nullopt;
}

void reasm_purge()
{
    while (!slots.empty() && msclock() - slots.front().last_heard > max_age_ms)
        drop_oldest();
}

void reasm_reset()
{
    slots.clear();
}

} // namespace kelo
