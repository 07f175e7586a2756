#include "ax25/link_table.h"

#include "ax25/dama.h"
#include "ax25/frame.h"
#include "ax25/hooks.h"
#include "ax25/port_record.h"
#include "ax25/supervision.h"
#include "ax25/timing.h"

#include <algorithm>
#include <vector>

namespace kelo {
namespace {

// More than there can be links, so every probe ends at an empty slot. Nothing switches processes while the table is
// being changed or probed, so it needs no lock.
constexpr size_t hash_slots = 4096;

std::vector<l2link> links;
std::array<l2link*, hash_slots> table;
size_t last_allocated;

uint32_t l2_callhash(const ax25_addr& address)
{
    const auto& c = address.call;
    return 29 * c[0] + 7 * c[1] + 11 * c[2] + 13 * c[3] + 127 * (c[4] >> 1) + 23 * c[5] +
           17 * (address.ssid_byte & ssid_mask);
}

size_t start_slot(const ax25_path& path)
{
    return (3 * l2_callhash(path.dest) + l2_callhash(path.source)) % hash_slots;
}

size_t next_slot(size_t slot)
{
    return (slot + 1) % hash_slots;
}

size_t distance(size_t from, size_t to)
{
    return (to + hash_slots - from) % hash_slots;
}

// The slot of the first link in the path's probe run that `matches`, or else the empty slot that ends the run.
template <class Predicate>
size_t probe(const ax25_path& path, Predicate matches)
{
    size_t slot = start_slot(path);
    while (table[slot] && !matches(*table[slot]))
        slot = next_slot(slot);
    return slot;
}

template <class Predicate>
LockedLink find_locked(const ax25_path& path, Predicate matches)
{
    while (l2link* found = table[probe(path, matches)]) {
        LockedLink link = l2_lock(*found);
        // It may have gone down while we waited for the lock.
        if (table[probe(path, matches)] == found)
            return link;
    }
    return nullptr;
}

bool same_calls(const ax25_path& a, const ax25_path& b)
{
    return ax25_cmp(a.dest, b.dest) && ax25_cmp(a.source, b.source);
}

auto on_path(const ax25_path& path, int port)
{
    return [&path, port](const l2link& link) {
        return link.port == port && same_calls(link.path, path) &&
               std::ranges::equal(link.path.digis(), path.digis(), ax25_cmp);
    };
}

// Empties a slot and moves up every later entry of the run that the hole would cut off from its start slot.
void close_gap(size_t hole)
{
    for (size_t slot = next_slot(hole); table[slot]; slot = next_slot(slot)) {
        if (distance(start_slot(table[slot]->path), slot) >= distance(hole, slot)) {
            table[hole] = table[slot];
            hole = slot;
        }
    }
    table[hole] = nullptr;
}

void l2crq_linkup(l2link& link)
{
    ++l2_port(link.port)->links;
    dama_user(link);
}

void l2crq_linkdown(l2link& link)
{
    --l2_port(link.port)->links;
    const auto keeps_port_in_dama = [&link](const l2link& other) {
        return &other != &link && other.port == link.port && other.state != LinkState::disconnected &&
               other.dama != dama_none;
    };
    if (link.in_dama_round())
        dama_leave(link);
    else if (port_damaslave(link.port) != 0 && std::ranges::none_of(links, keeps_port_in_dama))
        port_damaslave(link.port, 0);
    link.dama = dama_none;
}

} // namespace

void l2_linktable_init(size_t count)
{
    table.fill(nullptr);
    last_allocated = 0;
    links = std::vector<l2link>(count);
    for (l2link& link : links) {
        link.path = {.dest = ax25_aton(""), .source = ax25_aton("NOCALL")};
        l2_bind_timers(link);
    }
    l2_unproto().remote() = ax25_aton("CQ");
}

std::span<l2link> l2_links()
{
    return links;
}

l2link& l2_unproto()
{
    return links.front();
}

const ax25_addr& l2_mycall()
{
    return l2_unproto().local();
}

int l2_linknumber(const l2link& link)
{
    return static_cast<int>(&link - links.data());
}

LockedLink l2_linkalloc()
{
    for (size_t tries = 1; tries < links.size(); ++tries) {
        last_allocated = last_allocated % (links.size() - 1) + 1;
        l2link& link = links[last_allocated];
        if (link.idle() && !link.lock.taken)
            return l2_lock(link);
    }
    return nullptr;
}

void l2_setlocalall(std::string_view call)
{
    for (l2link& link : links)
        l2_setlocal(*l2_lock(link), call);
}

bool l2_linkinsert(l2link& link)
{
    const bool to_itself = link.path.digi_count == 0 && ax25_cmp(link.remote(), link.local());
    if (to_itself || !l2_port(link.port))
        return false;
    l2link*& slot = table[probe(link.path, on_path(link.path, link.port))];
    if (slot)
        return false;
    slot = &link;
    link_frame_times(link);
    l2crq_linkup(link);
    return true;
}

void l2_linkremove(l2link& link)
{
    const size_t slot = probe(link.path, [&link](const l2link& other) { return &other == &link; });
    if (!table[slot])
        return;
    close_gap(slot);
    l2crq_linkdown(link);
    l2_hooks.link_ended(link);
}

LockedLink l2_findlink_rx(const buffer& frame)
{
    const ax25_path path = l2_replyaddr(frame_path(frame));
    return find_locked(path, on_path(path, frame.port));
}

LockedLink l2_findlink(const ax25_addr& remote, const ax25_addr& local, bool connected_only)
{
    const ax25_path calls{.dest = remote, .source = local};
    return find_locked(calls, [&](const l2link& link) {
        return same_calls(link.path, calls) && (!connected_only || link.state >= LinkState::connected);
    });
}

} // namespace kelo
