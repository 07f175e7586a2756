#include "netrom/round_trip.h"

#include "ax25/link_table.h"
#include "ax25/port_record.h"
#include "command/node_config.h"
#include "command/system_info.h"
#include "netrom/nodes_broadcast.h"
#include "netrom/route_update.h"
#include "os/clock.h"
#include "runtime/log.h"
#include "runtime/text.h"

namespace kelo {
namespace {

constexpr unsigned probe_reserve = 65;
constexpr uint8_t probe_ttl = 2;
constexpr std::string_view probe_mark = "L3RTT:";

struct ProbeText {
    std::optional<int64_t> clock;
    uint32_t smoothed_rtt = 0; // ms
    std::string_view alias;
    std::optional<uint16_t> maximum;
    LinkType speaks = LinkType::broadcast;
};

ProbeText parse_probe(ByteView data)
{
    std::string_view text = ByteReader(data).text(data.size());
    text.remove_prefix(std::min(text.size(), probe_mark.size()));

    ProbeText probe;
    probe.clock = parse_number(nexttok(text));
    probe.smoothed_rtt = std::clamp(leading_number(nexttok(text)), 0, INT32_MAX / 10) * ms_per_time_unit;
    nexttok(text); // the last round trip
    nexttok(text); // the sender's number for the link
    probe.alias = nexttok(text);
    for (std::string_view word = nexttok(text); !word.empty(); word = nexttok(text)) {
        if (word.starts_with("$M"))
            probe.maximum = static_cast<uint16_t>(leading_number(word.substr(2)));
        else if (word.starts_with("$N"))
            probe.speaks = LinkType::inp3;
        else if (word == "LEVEL3_V2.1" && probe.speaks != LinkType::inp3)
            probe.speaks = LinkType::connected;
    }
    return probe;
}

void send_probe(nr_link& link)
{
    const uint32_t now = msclock();
    const std::string text = formatted("L3RTT:%11lu%11lu%11lu%11lu %-6.6s LEVEL3_V2.1 KELO%d $M%u $N\r", now,
                                       link.smoothed_rtt / ms_per_time_unit, link.last_rtt / ms_per_time_unit,
                                       l2_linknumber(*link.l2), node_config.router.alias, node_version(), nr_horizon);
    OwnedBuffer probe = make_packet(probe_reserve, l3rtt_header(), bytes_of(text));
    if (!probe)
        return;
    link.probed_horizon = nr_horizon;
    if (!send_to_neighbour(*link.l2, std::move(probe)))
        return;
    link.probe_time = now;
    link.probe_answered = false;
}

// The link's time is that of one way, averaged over both ends' measurements.
void take_measurement(nr_link& link)
{
    const uint32_t sample = std::max<uint32_t>(msclock() - link.probe_time, 1);
    const uint64_t former = link.last_rtt != 0 ? link.smoothed_rtt : sample;
    const uint64_t peer = link.peer_rtt != 0 ? link.peer_rtt : former;
    link.last_rtt = sample;
    link.smoothed_rtt = (sample + 7 * former + 4) / 8;
    link.time = std::max<uint64_t>((link.smoothed_rtt + peer + ms_per_time_unit) / (2 * ms_per_time_unit), 1);
    link.probe_time = msclock();
    link.probe_answered = true;
}

void take_answer(nr_link& link, const ProbeText& probe)
{
    if (probe.clock == link.probe_time)
        take_measurement(link);
    else
        netlog("Unknown L3RTT in %a Link\r", link.call);

    if (link.type == LinkType::connected)
        nr_update(link, link.call, best_quality);
    else if (link.type == LinkType::inp3)
        inp_update(link, link.call, 0, 1);
    nrlink_settime(link, link.time);
}

void take_neighbours_probe(nr_link& link, const ProbeText& probe)
{
    link.peer_rtt = probe.smoothed_rtt;
    if (nr_node* node = node_find(link.call); node && !probe.alias.empty())
        node_setalias(*node, probe.alias);
    if (probe.maximum)
        link.peer_maximum = *probe.maximum != 0 ? *probe.maximum : unreachable_time;
    if (probe.speaks != link.type)
        nrlink_settype(link, *link.l2, probe.speaks);
}

} // namespace

nr_header l3rtt_header()
{
    return transport_header(Opcode::information, l3rtt_call(), probe_ttl);
}

bool probe_is_due(const nr_link& link)
{
    return msclock() - link.probe_time > node_config.router.rtt * ms_per_second ||
           (link.probe_answered && link.probed_horizon != nr_horizon);
}

void probe_link(nr_link& link)
{
    const l2link& connection = *link.l2;
    if (!ax25_cmp(connection.remote(), link.call)) {
        netlog("Link to %a lost", link.call);
        nrlink_down(connection);
    } else if (!is_up(connection)) {
        if (connection.state != LinkState::setup)
            nrlink_down(connection);
    } else if (link.fixed_quality != 0) {
        link.probe_time = msclock();
        link.probed_horizon = nr_horizon;
        nrlink_settime(link, qual2time(link.fixed_quality));
    } else {
        if (!link.probe_answered) {
            netlog("Link to %a: Last RTT lost", link.call);
            nrlink_settime(link, qual2time(l2_portquality(connection.port)));
        }
        send_probe(link);
    }
}

void l3rtt_input(OwnedBuffer packet)
{
    l2link& connection = *packet->l2;
    const ByteView data = packet_data(*packet);
    if (ax25_cmp(read_header(*packet).origin, l2_mycall())) {
        if (nr_link* link = nrlink_find(&connection))
            take_answer(*link, parse_probe(data));
        return;
    }
    // A slot for a link that has ended since the packet came would wait in vain for the news of that.
    if (connection.state == LinkState::disconnected)
        return;
    nr_link* link = nrlink_get(connection);
    if (text_of(data).starts_with(connected_broadcast_mark)) {
        routing_input(std::move(packet));
        return;
    }
    if (link)
        take_neighbours_probe(*link, parse_probe(data));
    send_to_neighbour(connection, std::move(packet));
}

} // namespace kelo
