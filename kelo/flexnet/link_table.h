// The FlexNet link table: the partners with which the node exchanges routes, and the local stations that it answers
// for. It is kept in FLEXNET.CFG. Times are in units of 100 ms unless their name says otherwise.
#pragma once

#include "ax25/link.h"
#include "session/hooks.h"

#include <array>
#include <span>
#include <string>

namespace kelo {

constexpr std::size_t fl_max_links = 20;

// The time of a station that is reached directly but not measured.
constexpr int flexnet_direct = 20;

// The time of a destination that the node reaches, but neither lists nor passes on.
constexpr int flexnet_unlisted = flexnet_unreachable - 1;

constexpr std::uint32_t unmeasured_rtt_ms = 60000;

// Two partners take turns to send their updates. The numbers are the operator's.
enum class Token : std::uint8_t { undecided, away, handing_over, held, requested };

struct fl_linkstate {
    Token token = Token::undecided;
    std::uint32_t token_request_time = 0;
    std::size_t cursor = 0; // the destination that the last update ended at

    bool init_sent = false;
    bool init_received = false;
    int partner_limit = flexnet_unreachable; // the partner takes no destination at this time or above
    int limit_sent = flexnet_unreachable;

    std::uint32_t own_rtt_ms = unmeasured_rtt_ms; // smoothed
    std::uint32_t partner_rtt_ms = unmeasured_rtt_ms;
    std::uint32_t last_rtt_ms = 0;
    std::uint32_t probe_time = 0;
    bool probe_outstanding = false; // the probe last sent has had no answer yet
    std::uint32_t maintenance_time = 0;

    bool handshake_done() const { return init_sent && init_received; }
};

// How a partner is treated, as chosen by the character before its call in `flexnet add`.
struct LinkPolicy {
    static constexpr std::uint8_t partner_unlisted = 1;
    static constexpr std::uint8_t for_sysop_only = 2;
    static constexpr std::uint8_t gets_no_routes = 4;

    char prefix = ' ';
    std::uint8_t flags = 0;
    std::uint32_t learned_penalty = 0; // added to every time that the partner announces
    std::uint32_t own_penalty = 0;     // added to the partner's own
};

struct fl_link {
    static constexpr std::uint8_t flexnet_local = 1;
    static constexpr std::uint8_t node_local = 2;
    static constexpr std::uint8_t proxy_local = 4;

    ax25_addr call{};
    std::array<ax25_addr, 2> via{};
    std::uint8_t high_ssid = 0; // the station answers from the SSID of `call` up to this one
    std::uint8_t port = 0;
    std::uint8_t local_flags = 0;
    std::string alias; // of a node local
    LinkPolicy policy;

    l2link* connection = nullptr;
    fl_linkstate state;

    bool in_use() const { return call.is_set(); }
    bool is_partner() const { return in_use() && local_flags == 0; }
    bool is_local() const { return in_use() && local_flags != 0; }
    int last_ssid() const { return std::max<int>(high_ssid, call.ssid()); }
    std::span<const ax25_addr> digis() const { return {via.data(), !via[0].is_set() ? 0U : via[1].is_set() ? 2U : 1U}; }
};

// All entries, the free ones too. An entry's index is its slot in every destination.
std::span<fl_link, fl_max_links> fl_links();
std::size_t fl_index(const fl_link& entry);

// The node answers to its call with the SSIDs from its own up to this one.
std::uint8_t& fl_max_ssid();
bool fdest_ismycall(const ax25_addr& call);

// Keeps the node's own SSID within that range; to be called when the node's call has changed.
void fdest_ssidfix();

// Reads FLEXNET.CFG into the table; a missing file leaves it empty. So does a file whose header states a size that
// differs from the table's by more than whole entries: that is logged, and the next `fl_save` writes the empty table
// over the file.
void fl_load();
// Empties the table, as before `fl_load`; the file stays as it is.
void fl_reset();
// Writes the table to FLEXNET.CFG; a failure is logged.
void fl_save();

// Puts `entry` into a free place, with its maintenance due, and saves the table. False when the table is full.
bool fl_enter(const fl_link& entry);

// Null when there is no such entry.
fl_link* fl_find(const ax25_addr& call);
fl_link* fl_findport(int port, const ax25_addr& call);
fl_link* fl_findbylink(const l2link& connection);

bool fl_islocal(const ax25_addr& call);
bool fl_ispartner(const ax25_addr& call, int port);

// True when a connect request to `call` is to be passed on to the station of its entry.
bool fl_isproxy(const ax25_addr& call);

// True when `address` is the entry's station, under any of its SSIDs.
bool fl_callmatch(const fl_link& entry, const ax25_addr& address);

// Half the round trip, as both ends measure it.
int fl_linktime(const fl_link& entry);

// Forgets the handshake and the measurements.
void fl_stateinit(fl_link& entry);

// Maintenance is due three minutes after the last, or when it has been asked for.
bool fl_maintenance_due(const fl_link& entry);
void fl_request_maintenance(fl_link& entry);

} // namespace kelo
