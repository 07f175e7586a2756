#include "services/remote_statistics.h"

#include "ax25/port_record.h"
#include "os/clock.h"
#include "runtime/process.h"
#include "services/resolver.h"
#include "services/sockets.h"
#include "session/connection.h"

#include <utility>

namespace kelo {
namespace {

constexpr uint16_t collector_port = 9394;
constexpr uint32_t report_interval_ms = 600'000;
constexpr size_t report_size = 40;
constexpr uint16_t port_number_mark = 0x8000;

struct Totals {
    uint32_t sent;
    uint32_t received;

    friend bool operator==(const Totals&, const Totals&) = default;
};

std::array<uint8_t, report_size> encode_report(int port, const l2_portrec& record, UnixTime now)
{
    std::array<uint8_t, report_size> report;
    ByteWriter writer(report);
    writer.bytes(ax25_addr_bytes(l7_nodecall()));
    writer.u8(0);
    writer.u32_le(now);
    writer.u16_le(port | port_number_mark);
    writer.u16_le(record.links);
    for (const uint32_t counter : {record.tx_bytes, record.info_sent, record.info_resent, record.rx_bytes,
                                   record.info_accepted, record.info_discarded})
        writer.u32_le(counter);
    return report;
}

} // namespace

int32_t rstatd(Arguments argv)
{
    const auto host = argv.size() > 1 ? resolve_host(argv[1]) : std::nullopt;
    const sock_methods* sockets = host ? find_sockets() : nullptr;
    if (!sockets)
        return 0;

    const udp_addr collector{.a = *host, .b = {}, .port_a = collector_port, .port_b = collector_port};
    std::array<std::optional<Totals>, port_count> reported;
    for (proc_current()->stop = false; !proc_current()->stop && !proc_ending(); proc_wait_ms(report_interval_ms)) {
        const UnixTime now = os_time();
        for (int port = 0; port < port_count; ++port) {
            const l2_portrec& record = *l2_port(port);
            const Totals totals{record.tx_bytes, record.rx_bytes};
            if (std::exchange(reported[port], totals) == totals)
                continue;
            sockets->udp_send(collector, encode_report(port, record, now));
            task_switch();
        }
    }
    return 0;
}

} // namespace kelo
