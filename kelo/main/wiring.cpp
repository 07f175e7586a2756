#include "main/wiring.h"

#include "ax25/dama.h"
#include "ax25/frame.h"
#include "ax25/hooks.h"
#include "ax25/port_record.h"
#include "ax25/tnc_config.h"
#include "command/external.h"
#include "command/interpreter.h"
#include "command/node_exit.h"
#include "daemons/statistics.h"
#include "flexnet/destinations.h"
#include "flexnet/link_commands.h"
#include "flexnet/maintenance.h"
#include "flexnet/paths.h"
#include "flexnet/router.h"
#include "ip/hooks.h"
#include "ip/interface.h"
#include "mailbox/box_commands.h"
#include "main/daemon_table.h"
#include "main/node_commands.h"
#include "netrom/circuit.h"
#include "netrom/circuit_list.h"
#include "netrom/endpoint.h"
#include "netrom/hooks.h"
#include "netrom/network.h"
#include "netrom/node_table.h"
#include "netrom/relay.h"
#include "netrom/trash.h"
#include "port/attach.h"
#include "port/hooks.h"
#include "runtime/log.h"
#include "services/resolver.h"
#include "session/connect_request.h"
#include "session/digipeater.h"
#include "session/hooks.h"
#include "session/text_file.h"
#include "terminal/channels.h"
#include "terminal/slip.h"

namespace kelo {
namespace {

void wire_commands()
{
    command_hooks.node_commands = node_commands();
    command_hooks.send_text = txt_send;
    exit_hooks.detach_devices = dev_detachall;
    xcmd_init(daemon_table());
}

void wire_ports()
{
    port_hooks.dama_queue = dama_queue;
    port_hooks.frame_sent = l2_count_sent;
    port_hooks.classify = [](buffer& frame) { l2_classify(frame); };
    port_hooks.damaslave_allowed = [] { return tnc_options.dama_slave != 0; };
    port_hooks.reload_config = [] { defcfg_load(); };
}

void wire_link_layer()
{
    l2_hooks.via = l2crq_via;
    l2_hooks.digipeat = l2crq_digipeat;
    l2_hooks.connect_request = l2crq_sabm;
}

void wire_sessions()
{
    terminal_hooks.term_process = [] { return term_state.process; };
    terminal_hooks.is_termcall = is_termcall;
    terminal_hooks.term_find_channel = term_find_channel;
}

void wire_netrom()
{
    l2_hooks.pid_dispatch = pid_dispatch;
    l2_hooks.link_ended = nodes_unlearn;
    log_hooks.report = [](std::string_view text) { nr_sendtext(0, text); };
    netrom_hooks = {
        .methods = &netrom_methods,
        .router_process = trash_process,
        .is_node = node_known,
        .call_of_alias = node_byalias,
        .route_quality =
            [](const ax25_addr& call) {
                return node_neighbour(call) ? std::optional<int>(node_quality(call)) : std::nullopt;
            },
        .circuit_lines = l4_userlines,
        .connect_via = connect_via,
    };
    router_figures.nodes = node_count;
    router_figures.circuits_used = l4_active;
    router_figures.circuits_free = []() -> std::uint32_t { return l4_circuits().size() - l4_active(); };
}

void wire_flexnet()
{
    l2_hooks.is_my_call = fdest_ismycall;
    router_hooks = {
        .fl_input = fl_input,
        .fl_linkup = [](l2link& link) { fl_linkup(link); },
        .fl_linkdown = fl_linkdown,
        .fl_linklist = fl_linklist,
    };
    flexnet_hooks = {
        .fdest_time = fdest_time,
        .fl_isproxy = fl_isproxy,
        .fl_islocal = fl_islocal,
        .fl_ispartner = fl_ispartner,
        .fl_route = fl_route,
        .fl_digiport = fl_digiport,
    };
    router_figures.destinations = []() -> std::uint32_t { return fdest_table().size(); };
}

void wire_ip()
{
    ip_hooks.resolve_host = port_hooks.resolve_host = resolve_host;
    port_hooks.slip_input = netif_deliver_slip;
    termslip_mtu = [] { return size_t{netif(Interface::slip).mtu}; };
}

} // namespace

void wire_layers()
{
    wire_commands();
    wire_ports();
    wire_link_layer();
    wire_sessions();
    wire_netrom();
    wire_flexnet();
    wire_ip();
    mailbox_hooks = mailbox_services();
}

void unwire_layers()
{
    command_hooks = {};
    exit_hooks = {};
    port_hooks = {};
    l2_hooks = {};
    terminal_hooks = {};
    log_hooks = {};
    netrom_hooks = {};
    router_hooks = {};
    flexnet_hooks = {};
    ip_hooks = {};
    mailbox_hooks = {};
    termslip_mtu = termslip_builtin_mtu;
}

} // namespace kelo
