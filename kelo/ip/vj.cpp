#include "ip/vj.h"

#include "runtime/log.h"

#include <utility>

namespace kelo {
namespace {

// The bits of a compressed header's first byte.
constexpr uint8_t new_urgent = 0x01;
constexpr uint8_t new_window = 0x02;
constexpr uint8_t new_ack = 0x04;
constexpr uint8_t new_seq = 0x08;
constexpr uint8_t push = 0x10;
constexpr uint8_t new_id = 0x20;
constexpr uint8_t new_connection = 0x40;

// Two unlikely sets of changes stand for the two commonest ones: the sequence number, and for an echo also the
// acknowledgement, advance by the size of the last segment's data.
constexpr uint8_t tcp_changes = new_seq | new_ack | new_window | new_urgent;
constexpr uint8_t special_echo = new_seq | new_window | new_urgent;
constexpr uint8_t special_data = tcp_changes;

// What an uncompressed packet's mark adds to the IP version.
constexpr uint8_t uncompressed_mark = 0x30;

// The change mask, the connection, the TCP checksum and five long deltas.
constexpr size_t max_compressed_header = 19;

void write_delta(ByteWriter& out, uint16_t delta)
{
    if (delta >= 1 && delta <= UINT8_MAX)
        return out.u8(delta);
    out.u8(0);
    out.u16_be(delta);
}

uint16_t read_delta(ByteReader& in)
{
    const uint8_t short_form = in.u8();
    return short_form != 0 ? short_form : in.u16_be();
}

std::optional<VjSegment> segment_of(const Datagram& datagram)
{
    ByteReader reader(datagram.data);
    const auto tcp = read_tcp_header(reader);
    if (!tcp || datagram.header.protocol != Protocol::tcp || datagram.header.is_fragment())
        return std::nullopt;
    return VjSegment{datagram.header, *tcp, reader.remaining()};
}

bool same_connection(const VjSegment& a, const VjSegment& b)
{
    return a.ip.source == b.ip.source && a.ip.destination == b.ip.destination &&
           a.tcp.source_port == b.tcp.source_port && a.tcp.destination_port == b.tcp.destination_port;
}

// The number of the segment's connection. A new one displaces the one that has been quiet longest.
uint8_t claim_connection(vj_state& state, const VjSegment& segment)
{
    auto& order = state.by_last_use;
    auto found = std::ranges::find_if(
        order, [&](uint8_t number) { return state.sent[number] && same_connection(*state.sent[number], segment); });
    if (found == order.end()) {
        ++state.statistics.misses;
        state.sent[*--found].reset();
    }
    state.statistics.searches += found - order.begin();
    std::rotate(order.begin(), found, found + 1);
    return order.front();
}

bool differs_only_in_deltas(const VjSegment& last, const VjSegment& now)
{
    const uint16_t carried_flags = tcp_psh | (now.tcp.flags & tcp_urg);
    return last.ip.tos == now.ip.tos && last.ip.fragment == now.ip.fragment && last.ip.ttl == now.ip.ttl &&
           last.ip.options == now.ip.options && last.tcp.options == now.tcp.options &&
           ((last.tcp.flags ^ now.tcp.flags) & ~carried_flags) == 0 &&
           (now.tcp.has(tcp_urg) || last.tcp.urgent == now.tcp.urgent) && now.tcp.seq - last.tcp.seq <= UINT16_MAX &&
           now.tcp.ack - last.tcp.ack <= UINT16_MAX;
}

// The low half of the change mask; nothing when the header has to go in full.
std::optional<uint8_t> changes_between(const VjSegment& last, const VjSegment& now)
{
    if (!differs_only_in_deltas(last, now))
        return std::nullopt;
    const uint32_t seq_delta = now.tcp.seq - last.tcp.seq;
    const uint32_t ack_delta = now.tcp.ack - last.tcp.ack;
    const uint8_t changes = (now.tcp.has(tcp_urg) ? new_urgent : 0) |
                            (now.tcp.window != last.tcp.window ? new_window : 0) | (ack_delta != 0 ? new_ack : 0) |
                            (seq_delta != 0 ? new_seq : 0);

    // A repeated segment may mean that the other end has lost track.
    const bool repeated = changes == 0 && (last.data_size != 0 || now.data_size == 0);
    if (repeated || changes == special_echo || changes == special_data)
        return std::nullopt;
    if (changes == (new_seq | new_ack) && seq_delta == last.data_size && ack_delta == last.data_size)
        return special_echo;
    if (changes == new_seq && seq_delta == last.data_size)
        return special_data;
    return changes;
}

Bytes compressed(const VjSegment& last, const VjSegment& now, uint8_t changes, uint8_t connection, ByteView data)
{
    const uint16_t id_delta = now.ip.id - last.ip.id;
    const uint8_t spelt_out = changes == special_echo || changes == special_data ? 0 : changes;
    Bytes packet(max_compressed_header + data.size());
    ByteWriter out(packet);
    out.u8(new_connection | changes | (id_delta != 1 ? new_id : 0) | (now.tcp.has(tcp_psh) ? push : 0));
    out.u8(connection);
    out.u16_be(now.tcp.checksum);
    if (spelt_out & new_urgent)
        write_delta(out, now.tcp.urgent);
    if (spelt_out & new_window)
        write_delta(out, now.tcp.window - last.tcp.window);
    if (spelt_out & new_ack)
        write_delta(out, now.tcp.ack - last.tcp.ack);
    if (spelt_out & new_seq)
        write_delta(out, now.tcp.seq - last.tcp.seq);
    if (id_delta != 1)
        write_delta(out, id_delta);
    out.bytes(data);
    packet.resize(out.size());
    return packet;
}

void apply_tcp_changes(VjSegment& segment, uint8_t changes, ByteReader& in)
{
    tcp_header& tcp = segment.tcp;
    if (changes == special_echo || changes == special_data) {
        tcp.seq += segment.data_size;
        tcp.ack += changes == special_echo ? segment.data_size : 0;
        return;
    }
    if (changes & new_urgent) {
        tcp.flags |= tcp_urg;
        tcp.urgent = read_delta(in);
    }
    tcp.window += changes & new_window ? read_delta(in) : 0;
    tcp.ack += changes & new_ack ? read_delta(in) : 0;
    tcp.seq += changes & new_seq ? read_delta(in) : 0;
}

std::optional<Datagram> restore_compressed(ByteView packet, vj_state& state)
{
    ByteReader in(packet);
    const uint8_t mask = in.u8();
    const uint8_t connection = mask & new_connection ? in.u8() : state.last_received.value_or(vj_connection_count);
    if (connection >= vj_connection_count || !state.received[connection])
        return std::nullopt;

    VjSegment segment = *state.received[connection];
    segment.tcp.checksum = in.u16_be();
    segment.tcp.flags = (segment.tcp.flags & ~(tcp_psh | tcp_urg)) | (mask & push ? tcp_psh : 0);
    apply_tcp_changes(segment, mask & tcp_changes, in);
    segment.ip.id += mask & new_id ? read_delta(in) : 1;
    segment.data_size = in.remaining();
    if (!in.ok())
        return std::nullopt;

    Datagram datagram{segment.ip, tcp_bytes(segment.tcp, in.rest())};
    if (datagram.size() > ip_max_datagram) {
        netlog("Uncompressed Header (%d) too long", datagram.size() - segment.data_size);
        return std::nullopt;
    }
    state.received[connection] = std::move(segment);
    state.last_received = connection;
    return datagram;
}

std::optional<Datagram> restore_uncompressed(ByteView packet, vj_state& state)
{
    if (packet.size() < ip_header_size || packet[ip_protocol_offset] >= vj_connection_count)
        return std::nullopt;
    Bytes bytes(packet.begin(), packet.end());
    const uint8_t connection = bytes[ip_protocol_offset];
    bytes.front() &= ~uncompressed_mark;
    bytes[ip_protocol_offset] = static_cast<uint8_t>(Protocol::tcp);

    std::optional<Datagram> datagram = parse_datagram(bytes);
    const auto segment = datagram ? segment_of(*datagram) : std::nullopt;
    if (!segment)
        return std::nullopt;
    state.received[connection] = segment;
    state.last_received = connection;
    return datagram;
}

} // namespace

VjPacket vj_compress(const Datagram& datagram, vj_state& state)
{
    const auto now = segment_of(datagram);
    if (!now || now->tcp.has(tcp_syn | tcp_fin | tcp_rst) || !now->tcp.has(tcp_ack))
        return {VjType::ip, wire_bytes(datagram)};

    ++state.statistics.packets_out;
    const uint8_t connection = claim_connection(state, *now);
    const std::optional<VjSegment> last = std::exchange(state.sent[connection], now);
    if (const auto changes = last ? changes_between(*last, *now) : std::nullopt) {
        ++state.statistics.compressed_out;
        const ByteView data = ByteView(datagram.data).last(now->data_size);
        return {VjType::compressed_tcp, compressed(*last, *now, *changes, connection, data)};
    }
    Bytes bytes = wire_bytes(datagram);
    bytes[ip_protocol_offset] = connection;
    return {VjType::uncompressed_tcp, std::move(bytes)};
}

std::optional<Datagram> vj_uncompress(ByteView packet, VjType type, vj_state& state)
{
    const bool is_compressed = type == VjType::compressed_tcp;
    ++(is_compressed ? state.statistics.compressed_in : state.statistics.uncompressed_in);
    if (is_compressed && !state.last_received && !packet.empty() && !(packet.front() & new_connection)) {
        ++state.statistics.tossed;
        return std::nullopt;
    }
    auto datagram = is_compressed ? restore_compressed(packet, state) : restore_uncompressed(packet, state);
    if (!datagram) {
        ++state.statistics.errors_in;
        state.last_received.reset();
    }
    return datagram;
}

} // namespace kelo
