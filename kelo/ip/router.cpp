#include "ip/router.h"

#include "ax25/frame.h"
#include "ax25/link_table.h"
#include "command/script.h"
#include "command/system_info.h"
#include "ip/arp.h"
#include "ip/commands.h"
#include "ip/compression.h"
#include "ip/forwarding.h"
#include "ip/link_interfaces.h"
#include "ip/packet_chain.h"
#include "ip/reassembly.h"
#include "ip/trace.h"
#include "os/clock.h"
#include "runtime/log.h"
#include "runtime/process.h"

namespace kelo {
namespace {

constexpr int16_t module_number = 1;
constexpr unsigned queue_limit = 128;
constexpr uint32_t start_delay_ms = 1000;
constexpr uint32_t arpd_interval_ms = 30'000;
constexpr uint32_t stop_poll_ms = 100;
constexpr size_t arpd_stack = 800;

enum class RouterState { running, stop_requested, router_ended, arpd_ended };

RouterState state = RouterState::arpd_ended;
ChainQueue queue(queue_limit);
pcb* router_process = nullptr;
pcb* arpd_process = nullptr;

bool is_ip_pid(uint8_t pid)
{
    return pid == pid_ip || pid == pid_arp || pid == pid_vj_compressed || pid == pid_vj_uncompressed;
}

// The radio also brings what other stations send to each other. Of that only multicasts are of interest.
bool concerns_node(const buffer& frame)
{
    const Interface interface{frame.control};
    if (interface != Interface::ax25 && interface != Interface::ax25dg)
        return true;
    const ax25_addr station = frame_path(frame).dest;
    ByteReader header(frame.received_info());
    header.skip(ip_destination_offset);
    return ax25_cmp(station, l2_mycall()) || ax25_cmp(station, broadcast_call()) || is_multicast(take_ip_addr(header));
}

bool ip_input(buffer* frame)
{
    if (!is_ip_pid(frame->pid()))
        return false;
    if (queue.full()) {
        netlog("IP Frame discarded");
        return false;
    }
    if (!concerns_node(*frame)) {
        buf_discard(frame);
        return true;
    }
    // What ARP teaches leads to connected mode, however it was heard.
    if (frame->pid() == pid_arp && Interface{frame->control} == Interface::ax25dg)
        frame->control = static_cast<uint8_t>(Interface::ax25);
    queue.push(frame);
    proc_trigger(router_process);
    return true;
}

void arpd()
{
    uint32_t counted_until = msclock();
    while (state != RouterState::router_ended && !proc_ending()) {
        proc_wait_ms(arpd_interval_ms);
        const uint32_t seconds = (msclock() - counted_until) / ms_per_second;
        counted_until += seconds * ms_per_second;
        cslip_sweep(seconds);
        arp_sweep(seconds);
        netif_rates();
        reasm_purge();
    }
    arpd_process = nullptr;
    state = RouterState::arpd_ended;
}

void start_up()
{
    state = RouterState::running;
    router_process = proc_current();
    trace_init();
    arpd_process = proc_new("arpd", arpd, arpd_stack);
    proc_sleep(start_delay_ms);
    netif_start();
    netlog("Kelo IP router %s active", sysinfo().build_date);
    cmd_execute("IP");
}

void route_until_stopped()
{
    while (state == RouterState::running && !proc_ending()) {
        if (queue.empty()) {
            proc_await();
            continue;
        }
        ip_route_frame(queue.pop());
        proc_tick();
    }
}

void shut_down()
{
    state = RouterState::router_ended;
    router_process = nullptr;
    // arpd may have gone already, when the node is being reset.
    while (arpd_process) {
        arpd_wake();
        proc_sleep(stop_poll_ms);
    }
    state = RouterState::arpd_ended;
    netlog("IP router ended");
    while (trace_queue().subscribers > 0 && !proc_ending())
        proc_sleep(stop_poll_ms);
}

} // namespace

int32_t routed(Arguments)
{
    static ip_methods methods{{ip_service_identifier}};
    static const module_desc module{
        .commands = ip_commands(), .hook = ip_input, .service = &methods, .number = module_number};
    const ModuleSlot slot = plug_in(module);
    if (!slot)
        return 0;
    start_up();
    route_until_stopped();
    plug_out(slot);
    shut_down();
    return 0;
}

void ip_stop()
{
    if (state == RouterState::running)
        state = RouterState::stop_requested;
    proc_trigger(router_process);
}

void arpd_wake()
{
    proc_trigger(arpd_process);
}

void ip_router_reset()
{
    queue = ChainQueue(queue_limit);
    state = RouterState::arpd_ended;
    router_process = nullptr;
    arpd_process = nullptr;
}

} // namespace kelo
