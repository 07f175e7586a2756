#include "ip/tcp/tcb.h"

#include "ip/tcp/events.h"
#include "ip/tcp/segment.h"
#include "os/clock.h"
#include "runtime/log.h"

#include <utility>

namespace kelo {
namespace {

constexpr size_t tcb_count = 40;
constexpr uint32_t initial_sequence_step = 9040;
constexpr uint32_t delete_delay_ms = 120'000;
constexpr uint32_t orphan_fin_wait_ms = 60'000;
constexpr uint16_t last_ephemeral_port = 1023;

static_assert(tcb_count < last_ephemeral_port, "a free port must always be found");

constexpr size_t share_of_one_address = tcb_count / 4;

// How long a connection that may give way must have gone without progress before a newcomer may take its place. A
// user on a slow radio link, or one who reads, makes progress at least this often, and strangers who reopen as soon
// as they are pushed out are always fresher than he is: they push out only each other. A newcomer who finds every one
// fresher is held off, and its SYN ACK, repeated after 3, 9, 21 and 45 s, still lets it in within its minute.
constexpr uint32_t give_way_grace_ms = 30'000;

// An address that holds this many connections gives way without the grace: connections that each show a little progress
// now and then would otherwise let a few addresses at their share hold the whole table against every newcomer. A user
// rarely holds more than two that may give way.
constexpr size_t crowding_address = 3;

std::array<TcpSocket, tcb_count> table;
size_t next_slot = 0;
uint16_t last_port = 1;
uint32_t last_serial = 0;

template <class Predicate>
TcpSocket find_tcb(Predicate wanted)
{
    const auto found = std::ranges::find_if(table, [&](const TcpSocket& it) { return it && wanted(*it); });
    return found == table.end() ? nullptr : *found;
}

TcpSocket* free_slot()
{
    for (size_t tries = 0; tries < tcb_count; ++tries) {
        TcpSocket& slot = table[std::exchange(next_slot, (next_slot + 1) % tcb_count)];
        if (!slot)
            return &slot;
    }
    return nullptr;
}

bool closed_by_node(TcpState state)
{
    return state == TcpState::fin_wait_2 || state == TcpState::closing || state == TcpState::last_ack ||
           state == TcpState::time_wait;
}

bool is_older(const tcb& it, const TcpSocket& than)
{
    return !than || seq_diff(it.serial, than->serial) < 0;
}

size_t held_by(ip_addr remote)
{
    return std::ranges::count_if(table, [remote](const TcpSocket& it) {
        return it && it->state != TcpState::listen && it->remote.address == remote;
    });
}

// Whether `it` has the lesser claim of two that may give way: longer without progress, or else of an address that
// holds more, or else older.
bool gives_way_before(const tcb& it, const TcpSocket& than, uint32_t now)
{
    if (!than)
        return true;
    const uint32_t stalled = now - it.progressed_at;
    const uint32_t than_stalled = now - than->progressed_at;
    if (stalled != than_stalled)
        return stalled > than_stalled;
    const size_t held = held_by(it.remote.address);
    const size_t than_held = held_by(than->remote.address);
    if (held != than_held)
        return held > than_held;
    return is_older(it, than);
}

// Connections of `remote` that may give way; those the node holds for a user crowd nobody.
size_t may_give_way_of(ip_addr remote)
{
    return std::ranges::count_if(table, [remote](const TcpSocket& it) {
        return it && it->may_give_way && it->state != TcpState::listen && it->remote.address == remote;
    });
}

// The grace shields a stranger's connection only from other strangers: what the node opens for itself or for a user
// outranks any of them.
bool may_be_pushed_out(const tcb& it, TcbClaimant claimant, uint32_t now)
{
    return it.may_give_way && (claimant == TcbClaimant::node || now - it.progressed_at >= give_way_grace_ms ||
                               may_give_way_of(it.remote.address) >= crowding_address);
}

// Of those that `claimant` may push out, the one with the least claim.
TcpSocket the_stranger_with_the_least_claim(TcbClaimant claimant)
{
    const uint32_t now = msclock();
    TcpSocket chosen;
    for (const TcpSocket& it : table)
        if (it && may_be_pushed_out(*it, claimant, now) && gives_way_before(*it, chosen, now))
            chosen = it;
    return chosen;
}

TcpSocket the_oldest_closed()
{
    TcpSocket oldest;
    for (const TcpSocket& it : table)
        if (it && closed_by_node(it->state) && it->state != TcpState::time_wait && is_older(*it, oldest))
            oldest = it;
    return oldest;
}

TcpSocket* slot_given_up(TcbClaimant claimant)
{
    if (const TcpSocket lingering = find_tcb([](const tcb& it) { return it.state == TcpState::time_wait; })) {
        tcp_tcb_free(*lingering);
        return free_slot();
    }
    TcpSocket displaced = the_oldest_closed();
    if (!displaced)
        displaced = the_stranger_with_the_least_claim(claimant);
    if (!displaced)
        return nullptr;
    tcp_abort_with_reset(*displaced);
    tcp_tcb_free(*displaced);
    return free_slot();
}

uint32_t next_initial_sequence()
{
    static uint32_t last = msclock();
    return last += initial_sequence_step;
}

template <TcpEvent event>
void post(tcb& connection)
{
    tcp_post_event(connection, event);
}

template <TcpEvent... events>
void init_timers(tcb& connection)
{
    (timer_init<post<events>>(connection.timer(events), connection), ...);
}

void stop_output(tcb& connection)
{
    for (const TcpEvent event : {TcpEvent::send, TcpEvent::persist, TcpEvent::retransmit})
        timer_stop(connection.timer(event));
}

} // namespace

std::span<const TcpSocket> tcb_table()
{
    return table;
}

TcpSocket tcp_tcb_alloc(TcbClaimant claimant)
{
    TcpSocket* slot = free_slot();
    if (!slot)
        slot = slot_given_up(claimant);
    if (!slot) {
        netlog("Out of TCBs");
        return nullptr;
    }
    *slot = std::make_shared<tcb>();
    tcb& fresh = **slot;
    fresh.serial = ++last_serial;
    tcp_note_progress(fresh);
    fresh.snd.una = fresh.snd.nxt = fresh.snd.wl2 = next_initial_sequence();
    init_timers<TcpEvent::send, TcpEvent::persist, TcpEvent::retransmit, TcpEvent::remove>(fresh);
    return *slot;
}

void tcp_note_progress(tcb& connection)
{
    connection.progressed_at = msclock();
}

void tcp_tcb_free(tcb& connection)
{
    for (const TcpSocket& child : std::exchange(connection.accepted, {}))
        tcp_tcb_free(*child);
    for (timer_entry& timer : connection.timers)
        timer_stop(timer);
    connection.state = TcpState::free;
    tcp_wakeup(connection);
    connection.owner = {};
    std::ranges::replace(table, connection.shared_from_this(), nullptr);
}

TcpSocket tcp_find(const Endpoint& local, const Endpoint& remote)
{
    return find_tcb([&](const tcb& it) { return it.local == local && it.remote == remote; });
}

TcpSocket tcp_find_listener(uint16_t port)
{
    const auto found = std::find_if(table.rbegin(), table.rend(), [port](const TcpSocket& it) {
        return it && it->state == TcpState::listen && it->local.port == port;
    });
    return found == table.rend() ? nullptr : *found;
}

bool tcp_holds_its_share(ip_addr remote)
{
    const auto held = std::ranges::count_if(table, [remote](const TcpSocket& it) {
        return it && it->state >= TcpState::syn_received && !closed_by_node(it->state) && it->remote.address == remote;
    });
    return static_cast<size_t>(held) >= share_of_one_address;
}

uint16_t tcp_ephemeral_port()
{
    do
        last_port = last_port % last_ephemeral_port + 1;
    while (find_tcb([](const tcb& it) { return it.local.port == last_port; }));
    return last_port;
}

void tcp_wakeup(tcb& connection)
{
    sem_signal(connection.opener);
    sem_signal(connection.writers);
    sem_signal(connection.readers);
    connection.owner.trigger();
}

void tcp_abort(tcb& connection, int error)
{
    stop_output(connection);
    connection.aborted = connection.rcv.fin_received = true;
    connection.error = error;
    tcp_wakeup(connection);
    if (!connection.is_open())
        tcp_post_event(connection, TcpEvent::remove);
}

void tcp_timewait(tcb& connection)
{
    stop_output(connection);
    timer_start(connection.timer(TcpEvent::remove), delete_delay_ms);
}

void tcp_fin_wait_2(tcb& connection)
{
    stop_output(connection);
    timer_start(connection.timer(TcpEvent::remove), connection.owner.get() ? delete_delay_ms : orphan_fin_wait_ms);
}

// The reset carries the number behind all that was sent: the peer may have taken more than it has acknowledged, and a
// reset below the number that it expects is one that it ignores. Should some be lost, the peer's challenge
// acknowledgement tells the number, and its answer hits.
void tcp_abort_with_reset(tcb& connection)
{
    send_segment(connection.local, connection.remote, {.seq = connection.snd.nxt, .flags = tcp_rst});
    tcp_abort(connection, tcp_reset);
}

void tcp_tcb_reset()
{
    table.fill(nullptr);
    next_slot = 0;
    last_port = 1;
}

} // namespace kelo
