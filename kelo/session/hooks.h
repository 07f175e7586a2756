// What the session layer needs from the layers above it. The defaults are those of a node without that layer.
#pragma once

#include "session/connection.h"

namespace kelo {

struct l2link;
struct user_session;

// Selects lines of the `user` command's connection listing.
struct ConnectionFilter {
    std::optional<int> port;
    std::optional<ax25_addr> call; // the remote station, whatever its SSID

    bool admits(int on_port, const ax25_addr& remote) const
    {
        return (!port || *port == on_port) && (!call || ax25_cmpcall(*call, remote));
    }
};

struct NetromHooks {
    const l7_methods* methods = &l7_free_methods;

    // The process that owns the routers' links and empties the ones that nobody else has taken.
    pcb* (*router_process)() = []() -> pcb* { return nullptr; };

    bool (*is_node)(const ax25_addr& call) = [](const ax25_addr&) { return false; };
    std::optional<ax25_addr> (*call_of_alias)(std::string_view alias) = [](std::string_view) {
        return std::optional<ax25_addr>();
    };

    // The quality of the best route to a node; nothing when there is no route.
    std::optional<int> (*route_quality)(const ax25_addr& call) = [](const ax25_addr&) { return std::optional<int>(); };

    // Prints the circuits' lines of the `user` command.
    void (*circuit_lines)(const ConnectionFilter& filter) = [](const ConnectionFilter&) {};

    // The service "flx".
    void (*connect_via)(user_session& session) = [](user_session&) {};
};

// FlexNet times, in units of 100 ms.
constexpr int flexnet_unreachable = 5000;
constexpr int flexnet_unknown = 20000;

// Which calls are the node's own is asked of `l2_hooks.is_my_call`.
struct FlexnetHooks {
    int (*fdest_time)(const ax25_addr& call) = [](const ax25_addr&) { return flexnet_unknown; };

    // True when a connect request to `call` is to be passed on: it is a proxy local, or one of the node's calls that
    // has an entry in the link table.
    bool (*fl_isproxy)(const ax25_addr& call) = [](const ax25_addr&) { return false; };
    bool (*fl_islocal)(const ax25_addr& call) = [](const ax25_addr&) { return false; };
    bool (*fl_ispartner)(const ax25_addr& call, int port) = [](const ax25_addr&, int) { return false; };

    // Leads a new link to its next hop through a partner, changing its port and path. Returns the route's time in
    // milliseconds, or 0 when it knows no route.
    std::uint32_t (*fl_route)(l2link& link) = [](l2link&) { return std::uint32_t{0}; };

    // Does the same for the path of a frame that the node has just marked as repeated. Returns the partner's port.
    std::optional<int> (*fl_digiport)(ax25_path& path) = [](ax25_path&) { return std::optional<int>(); };
};

struct MailboxHooks {
    // The size of the frames in which output goes to users, 10 to 256.
    unsigned (*paclen)() = [] { return 236U; };

    // Whether VBOXCON.LST lets a station make outgoing connections.
    bool (*may_connect)(const ax25_addr& source) = [](const ax25_addr&) { return true; };

    unsigned (*mbx_index_count)(std::string_view name) = [](std::string_view) { return 0U; };
    void (*mbx_list)(std::uint32_t from, std::uint32_t to) = [](std::uint32_t, std::uint32_t) {};
    void (*mbx_prompt)() = [] {};

    // False when the line held an unknown command.
    bool (*mbx_interpret)(std::string_view line) = [](std::string_view) { return false; };

    // Lists the user files for `user *`.
    void (*list_user_files)() = [] {};
};

struct TerminalHooks {
    // The process that owns the channels' connections.
    pcb* (*term_process)() = []() -> pcb* { return nullptr; };

    // True when connects to the terminal are allowed and one of its channels has this call.
    bool (*is_termcall)(const ax25_addr& call) = [](const ax25_addr&) { return false; };

    // The handle of the first channel that has this call and no connection, or null. Must not switch processes.
    l7_handle* (*term_find_channel)(const ax25_addr& call) = [](const ax25_addr&) -> l7_handle* { return nullptr; };
};

inline NetromHooks netrom_hooks;
inline FlexnetHooks flexnet_hooks;
inline MailboxHooks mailbox_hooks;
inline TerminalHooks terminal_hooks;

} // namespace kelo
