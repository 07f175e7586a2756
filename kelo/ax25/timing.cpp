#include "ax25/timing.h"

#include "ax25/port_record.h"
#include "os/clock.h"

#include <cstdlib>

namespace kelo {
namespace {

constexpr uint32_t byte_ms_at_one_baud = 9331;
constexpr int32_t fallback_baud = 1200;

// What follows the address field in a frame of the length that is usual at a rate.
constexpr uint32_t slow_baud = 600;
constexpr size_t slow_frame_bytes = 83;
constexpr size_t full_frame_bytes = 275;

constexpr int32_t longest_rtt_sample = 30000;
constexpr int32_t rtt_allowance = 3;
constexpr uint32_t turnaround_ms = 22;
constexpr uint32_t busy_t1_factor = 8;

// Under DAMA the master's polls take the place of T1 and T2. A slave repeats only its SABM by itself.
constexpr uint32_t dama_timer_ms = 240000;
constexpr uint32_t dama_setup_t1 = 4000;

uint32_t usable_baud(int32_t baud)
{
    return baud > 0 ? baud : fallback_baud;
}

uint16_t frame_time(const ax25_path& path, uint32_t baud)
{
    const size_t bytes = path.length() + (baud <= slow_baud ? slow_frame_bytes : full_frame_bytes);
    return static_cast<uint16_t>(air_time(bytes, baud) + 1);
}

uint32_t measured_t1(const l2link& link)
{
    return (link.srtt / 3 + link.rtt_variance) / 2 + link.tx_frame_ms + link.rx_frame_ms + port_txdelay(link.port);
}

uint32_t estimated_t1(const l2link& link)
{
    const uint32_t hops = link.path.digi_count + 1;
    const uint32_t channel_access = port_slot(link.port) * 512 / std::max(port_persist(link.port), 1);
    const uint32_t keying = port_txdelay(link.port) + turnaround_ms + channel_access;
    return hops * (link.tx_frame_ms + link.rx_frame_ms + 2 * keying);
}

} // namespace

uint32_t air_time(size_t bytes, int32_t baud)
{
    return bytes * byte_ms_at_one_baud / usable_baud(baud);
}

void link_frame_times(l2link& link)
{
    const l2_portrec& port = *l2_port(link.port);
    link.t3_ms = port.t3;
    link.n2 = port.retries;
    link.window = port.window;
    link.tx_baud = usable_baud(port_baud(link.port));
    link.rx_baud = usable_baud(port_rxbaud(link.port));
    link.tx_frame_ms = frame_time(link.path, link.tx_baud);
    link.rx_frame_ms = frame_time(link.path, link.rx_baud);
    link.t2_ms = link.rx_frame_ms;
    link.duplex = port_duplex(link.port) != 0;
}

void l2_rttsample(l2link& link)
{
    const uint32_t elapsed = msclock() - link.burst_time;
    if (elapsed >= longest_rtt_sample - rtt_allowance)
        return;
    const int32_t sample = static_cast<int32_t>(elapsed) + rtt_allowance;
    if (link.srtt == 0) {
        link.srtt = 4 * sample;
        link.rtt_variance = sample / 2;
        return;
    }
    const int32_t error = sample - (link.srtt >> 3);
    link.srtt += error;
    link.rtt_variance += std::abs(error) - (link.rtt_variance >> 2);
}

uint32_t l2_t1calc(l2link& link)
{
    if (link.dama == dama_none)
        return link.t1_ms = link.srtt != 0 ? measured_t1(link) : estimated_t1(link);
    link.t2_ms = dama_timer_ms;
    return link.t1_ms = link.dama == dama_slave && link.state == LinkState::setup ? dama_setup_t1 : dama_timer_ms;
}

void l2_settimers(l2link& link)
{
    const Conditions conditions = link.conditions();
    if (!link.send_ring.empty()) {
        timer_start(link.t1, l2_t1calc(link) * (conditions.remote_busy ? busy_t1_factor : 1));
        return;
    }
    timer_start(link.t3, link.t3_ms);
    if (conditions.recovery != Conditions::Recovery::waiting && link.state != LinkState::frame_reject)
        timer_stop(link.t1);
    else if (!link.t1.queued)
        timer_start(link.t1, l2_t1calc(link));
}

void l2_keep_supervised(l2link& link)
{
    if (link.state != LinkState::disconnected && !link.t1.queued)
        l2_settimers(link);
}

void l2_acked(l2link& link)
{
    if (link.send_ring.empty())
        timer_stop(link.t1);
    timer_start(link.t3, link.t3_ms);
    link.retries = 0;
}

} // namespace kelo
