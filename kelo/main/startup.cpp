#include "main/startup.h"

#include "ax25/call_list.h"
#include "ax25/dama.h"
#include "ax25/hdlc.h"
#include "ax25/link_table.h"
#include "ax25/port_record.h"
#include "ax25/status.h"
#include "ax25/tnc_config.h"
#include "command/bootpara.h"
#include "command/module.h"
#include "command/node_config.h"
#include "command/node_exit.h"
#include "command/script.h"
#include "command/system_info.h"
#include "convers/state.h"
#include "daemons/call_check.h"
#include "daemons/statistics.h"
#include "flexnet/destinations.h"
#include "flexnet/link_table.h"
#include "flexnet/router.h"
#include "ip/arp_table.h"
#include "ip/compression.h"
#include "ip/interface.h"
#include "ip/multicast.h"
#include "ip/output.h"
#include "ip/reassembly.h"
#include "ip/router.h"
#include "ip/routes.h"
#include "ip/settings.h"
#include "ip/tcp/events.h"
#include "ip/tcp/stream.h"
#include "ip/tcp/syn_answers.h"
#include "ip/tcp/syn_cookie.h"
#include "ip/tcp/tcb.h"
#include "ip/tcp/tcpd.h"
#include "ip/tcp/udp.h"
#include "ip/translation.h"
#include "mailbox/box_config.h"
#include "mailbox/store.h"
#include "main/wiring.h"
#include "netrom/broadcast_list.h"
#include "netrom/neighbour.h"
#include "netrom/node_table.h"
#include "netrom/route_update.h"
#include "netrom/router.h"
#include "netrom/transport.h"
#include "os/clock.h"
#include "os/program.h"
#include "port/attach.h"
#include "port/device.h"
#include "port/drivers/tunnel.h"
#include "runtime/buffer.h"
#include "runtime/descriptor_io.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "runtime/state_file.h"
#include "runtime/terminal_io.h"
#include "runtime/timer.h"
#include "services/dns_cache.h"
#include "services/http_server.h"
#include "services/ntp_clock.h"
#include "session/handle_pool.h"
#include "session/session_io.h"
#include "session/user_table.h"
#include "terminal/channels.h"
#include "terminal/host_mode.h"
#include "terminal/monitor.h"
#include "terminal/terminal.h"
#include "terminal/tnc_commands.h"

#include <array>

namespace kelo {
namespace {

constexpr std::size_t system_stacks = 40;
constexpr unsigned min_buffers = 35;
constexpr std::size_t small_stack = 1024;
constexpr std::size_t hdlc_stack = 800;
constexpr std::size_t session_timer_stack = 600;
constexpr std::uint32_t report_delay_s = 3600;

[[noreturn]] void end_normally()
{
    netlog("!*** Normal end of KELO");
    node_exit();
}

// Stands in for HDLC while the node boots, so that the boot script can sleep and wait for input.
void keep_time_while_booting()
{
    while (proc_timekeeper() == proc_current()) {
        timer_run();
        os_poll();
    }
}

// Tells the report node of the start, once the routes to it have had time to settle.
void msg_proc()
{
    proc_sleep(report_delay_s * ms_per_second);
    if (proc_ending())
        return;
    const sysinfo_rec& info = sysinfo();
    netlog(">%s KELO V%d.%02d at %t", info.platform, info.node.whole(), info.node.fraction(),
           os_time() - report_delay_s);
}

// Every file that the node saves through `state_save` has one of these names, and no file that the sysop writes does.
constexpr std::array<std::string_view, 4> state_files{"*.CFG", "*.LST", "*.USR", "*.?RB"};

void start_runtime(const bootpara& sizes)
{
    if (!stack_pool_build(sizes.users + system_stacks))
        os_fail("stack pool");
    buf_init(min_buffers, sizes.buffer);
    const sysinfo_rec& info = sysinfo();
    netlog("!*** Starting KELO V%d.%02d (%s %s)", info.node.whole(), info.node.fraction(), info.build_date,
           info.build_time);
    state_drafts_remove(state_files);
    proc_set_timekeeper(proc_new("BOOT", keep_time_while_booting, small_stack));
}

void start_link_layer(const bootpara& sizes)
{
    l2_portinit();
    l2_init(sizes.l2sap + 1, sizes.heard);
    dama_init();
    if (defcfg_load() == ConfigLoad::bad_header)
        end_normally();
}

// In this order: mailbox, user table, Ghostbuster, layer 4, connection handles, NetROM, FlexNet, statistics.
void start_upper_layers(const bootpara& sizes)
{
    mbx_init();
    users_init(sizes.users);
    ghostbuster_start();
    l4_reset(sizes.l4sap);
    l4_start();
    l7_pool_reset(sizes.connection_handles());
    l7_start();
    nr_reset(sizes.nodes);
    nr_start();
    fdest_reset(sizes.destin);
    fdest_start();
    stat_restore();
    stat_start();
    if (cfg_load())
        nr_setmynode();
}

// From here on the ports are heard.
void go_on_air()
{
    static pcb hdlc;
    static pcb session_timer;
    proc_start(hdlc, "HDLC", l2_main, hdlc_stack);
    proc_start(session_timer, "TIMER", user_timer, session_timer_stack);
}

void save_state()
{
    fl_save();
    cfg_save();
}

} // namespace

void node_boot(std::string_view boot_script)
{
    wire_layers();
    const bootpara& sizes = bootpara_load();
    start_runtime(sizes);
    start_link_layer(sizes);
    start_upper_layers(sizes);

    cmd_execute(boot_script);
    go_on_air();
    cmd_execute("AUTOEXEC");
    proc_new("MSG", msg_proc, small_stack);
}

namespace {

// What the boot script and AUTOEXEC bring up, each layer's own tables, the highest layer first.
void reset_terminal()
{
    term_state_reset();
    tnc_commands_reset();
    host_mode_reset();
    monitor_reset();
}

// A daemon's own tables are set when it starts and cleared when it ends; what outlives one start is put back here.
void reset_daemons()
{
    chk_reset();
}

void reset_services()
{
    dns_cache_reset();
    httpd_reset();
    ntp_clock_reset();
}

void reset_ip()
{
    tcpd_reset();
    tcp_events_reset();
    tcpsap_reset();
    tcp_tcb_reset();
    syn_cookie_reset();
    tcp_syn_answers_reset();
    udp_reset();
    ip_router_reset();
    arp_reset();
    cslip_reset();
    netif_reset();
    mcroute_reset();
    ip_output_reset();
    reasm_reset();
    ip_routes_reset();
    iptrans_reset();
    ip_settings_reset();
}

// The upper layers, backward from how `start_upper_layers` brings them up. What the NODES broadcasts and the node's
// own entry keep is put back by `nr_reset` whenever NetROM starts.
void reset_upper_layers()
{
    fdest_table_reset(0);
    fl_reset();
    bcdest_reset();
    node_table_reset();
    nr_links_reset();
    l7_pool_reset(0);
    users_init(0);
    box_config_reset();
}

void reset_link_layer()
{
    dama_reset();
    l2_reset();
    calllists_reset();
    tnc_options_reset();
    host_polls_reset();
}

void reset_runtime()
{
    tunnel_reset();
    drvtab_reset();
    buf_release();
    term_io_reset();
    os_watch_reset();
    timer_reset();
    netlog_forget();
    module_reset();
    script_reset();
    node_config_reset();
    bootpara_reset();
}

} // namespace

std::size_t node_reset()
{
    dev_detachall();
    const std::size_t dropped = proc_reset();
    reset_terminal();
    reset_daemons();
    reset_services();
    cvs_reset();
    reset_ip();
    reset_upper_layers();
    reset_link_layer();
    reset_runtime();
    unwire_layers();
    return dropped;
}

void node_start(std::string_view boot_script)
{
    node_boot(boot_script);
    term_main(bootpara_in_use().term + 1);
    save_state();
    end_normally();
}

} // namespace kelo
