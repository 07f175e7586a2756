#include "netrom/packet.h"

#include "ax25/frame.h"
#include "ax25/link_table.h"
#include "ax25/requests.h"
#include "netrom/neighbour.h"

namespace kelo {
namespace {

constexpr uint8_t opcode_mask = 0x07;

} // namespace

nr_header service_header(CircuitName service, const ax25_addr& destination, uint8_t ttl, uint16_t tag)
{
    return {.origin = ax25_copy(l2_mycall()),
            .destination = ax25_copy(destination),
            .ttl = ttl,
            .circuit = service,
            .tx_sequence = static_cast<uint8_t>(tag),
            .rx_sequence = static_cast<uint8_t>(tag >> 8)};
}

nr_header transport_header(Opcode opcode, const ax25_addr& destination, uint8_t ttl)
{
    nr_header header = service_header({}, destination, ttl);
    header.destination.ssid_byte |= ssid_end;
    header.opcode = opcode;
    return header;
}

nr_header read_header(const buffer& packet)
{
    ByteReader reader(packet.received_info());
    nr_header header;
    header.origin = ax25_take_addr(reader);
    header.destination = ax25_take_addr(reader);
    header.ttl = reader.u8();
    header.circuit = {reader.u8(), reader.u8()};
    header.tx_sequence = reader.u8();
    header.rx_sequence = reader.u8();
    const uint8_t code = reader.u8();
    header.opcode = static_cast<Opcode>(code & opcode_mask);
    header.flags = code & ~opcode_mask;
    return header;
}

void write_header(buffer& packet, const nr_header& header)
{
    ByteWriter writer(packet.info_area());
    writer.bytes(ax25_addr_bytes(header.origin));
    writer.bytes(ax25_addr_bytes(header.destination));
    writer.u8(header.ttl);
    writer.u8(header.circuit.index);
    writer.u8(header.circuit.id);
    writer.u8(header.tx_sequence);
    writer.u8(header.rx_sequence);
    writer.u8(static_cast<uint8_t>(header.opcode) | header.flags);
}

ByteView packet_data(const buffer& packet)
{
    return packet.received_info().subspan(nr_header_size);
}

bool came_over_local(const buffer& packet)
{
    return packet.l2 == &l2_unproto();
}

void set_information(buffer& frame, uint8_t pid, ByteView information)
{
    frame.address_length = default_data_offset;
    ByteWriter(frame.info_area()).bytes(information);
    frame.set_received_length(information.size());
    frame.pid() = pid;
}

void append_information(buffer& frame, ByteView more)
{
    const size_t length = frame.received_info().size();
    ByteWriter(frame.info_area().subspan(length)).bytes(more);
    frame.set_received_length(length + more.size());
}

void build_packet(buffer& frame, const nr_header& header, ByteView data)
{
    frame.address_length = default_data_offset;
    ByteWriter(frame.info_area().subspan(nr_header_size)).bytes(data);
    write_header(frame, header);
    frame.set_received_length(nr_header_size + data.size());
    frame.pid() = pid_netrom;
    frame.kind = SendRing::sent_kind;
    frame.port = 0;
    frame.l2 = &l2_unproto();
    frame.chained = false;
}

OwnedBuffer make_packet(unsigned reserve, const nr_header& header, ByteView data, std::source_location where)
{
    OwnedBuffer packet(sgetbuf(reserve, where));
    if (packet)
        build_packet(*packet, header, data);
    return packet;
}

bool send_to_neighbour(l2link& connection, OwnedBuffer packet)
{
    packet->length = packet->received_info().size();
    if (!is_up(connection) || !l2_send(connection, packet.get()))
        return false;
    packet.release();
    return true;
}

} // namespace kelo
