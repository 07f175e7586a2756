#include "ax25/monitor_decode.h"

#include "ax25/frame.h"
#include "runtime/user.h"

namespace kelo {
namespace {

constexpr size_t bytes_per_line = 16;
constexpr size_t ip_header_size = 20;
constexpr size_t alias_size = 6;
constexpr size_t nodes_entry_size = 21;
constexpr size_t netrom_header_size = 20;

constexpr uint8_t routing_signature = 0xFF;
constexpr size_t route_size = 10;
constexpr uint8_t option_head_size = 2;
constexpr uint8_t option_alias = 0;
constexpr uint8_t option_subnet = 1;
constexpr size_t subnet_size = 5;

enum class Opcode { extension, connect_request, connect_ack, disconnect_request, disconnect_ack, information, ack };

constexpr std::array<std::string_view, 8> opcode_names = {"OP0", "CREQ", "CACK", "DREQ", "DACK", "I", "IACK", "OP7"};
constexpr uint8_t ip_circuit = 12;
constexpr std::string_view broadcast_mark = "BROAD";

struct TransportHeader {
    uint8_t index;
    uint8_t id;
    uint8_t ns;
    uint8_t nr;
    uint8_t flags_and_opcode;
};

ip_addr take_ip(ByteReader& reader)
{
    return ip_addr::from_number(reader.u32_be());
}

bool is_ipv4(ByteView datagram)
{
    return datagram.size() >= ip_header_size && datagram.front() >> 4 == 4;
}

void mon_info(ByteView bytes, PayloadStyle style)
{
    if (style == PayloadStyle::text)
        user_print(text_of(bytes));
    else
        mon_hexdump(bytes);
}

// For what a decoder leaves over in the middle of a line.
void dump_rest(ByteView rest)
{
    if (rest.empty())
        return;
    user_printf("\n");
    mon_hexdump(rest);
}

void mon_nodes(ByteView entries)
{
    ByteReader reader(entries);
    while (reader.remaining() >= nodes_entry_size) {
        const ax25_addr node = ax25_take_addr(reader);
        const std::string_view alias = reader.text(alias_size);
        const ax25_addr neighbour = ax25_take_addr(reader);
        user_printf("%6.6s:%-10a via %-10a %3d\n", alias, node, neighbour, reader.u8());
    }
    mon_hexdump(reader.rest());
}

void show_nodes_broadcast(const buffer& frame)
{
    const ByteView info = frame.received_info();
    ByteReader reader(info);
    const uint8_t signature = reader.u8();
    const std::string_view alias = reader.text(alias_size);
    if (!reader.ok()) {
        mon_hexdump(info);
        return;
    }
    user_printf("BC %6.6s:%a sig: %X [%ld]\n", alias, frame_path(frame).source, signature, info.size());
    mon_nodes(reader.rest());
}

void show_route_option(uint8_t type, ByteView value)
{
    ByteReader reader(value);
    user_printf(" %d[%d] ", option_head_size + value.size(), type);
    if (type == option_alias && value.size() <= alias_size) {
        user_printf("'%s'", reader.text(value.size()));
    } else if (type == option_subnet && value.size() == subnet_size) {
        const ip_addr network = take_ip(reader);
        user_printf("'%j/%d' ", network, reader.u8());
    } else {
        user_print(type == option_alias ? "Alias too long" : type == option_subnet ? "Illegal Subnet" : "? ");
    }
}

// False at an option whose length cannot be right; the reader then stands in front of it.
bool show_route_options(ByteReader& reader)
{
    while (!reader.empty() && reader.rest().front() != 0) {
        const uint8_t length = reader.rest().front();
        if (length < option_head_size || length > reader.remaining())
            return false;
        const ByteView option = reader.bytes(length);
        show_route_option(option[1], option.subspan(option_head_size));
    }
    reader.skip(1);
    return true;
}

void show_routes(ByteView routes)
{
    ByteReader reader(routes);
    for (bool sound = true; sound && reader.remaining() >= route_size;) {
        const ax25_addr node = ax25_take_addr(reader);
        const uint8_t hops = reader.u8();
        user_printf("%-10a%5u/%-2d", node, reader.u16_be(), hops);
        sound = show_route_options(reader);
        user_printf("\n");
    }
    mon_hexdump(reader.rest());
}

void show_connect_request(ByteView payload)
{
    ByteReader reader(payload);
    user_printf("Window=%d", reader.u8());
    while (reader.remaining() >= ax25_addr_size && reader.rest().front() != 0)
        user_printf(" %a", ax25_take_addr(reader));
    dump_rest(reader.rest());
}

void show_transport_information(const TransportHeader& header, ByteView payload, PayloadStyle style)
{
    user_printf("S(%d) R(%d) [%ld]\n", header.ns, header.nr, payload.size());
    const bool has_circuit = (header.index | header.id | header.ns | header.nr) != 0;
    if (has_circuit || !text_of(payload).starts_with(broadcast_mark)) {
        mon_info(payload, style);
        return;
    }
    user_printf("BROAD\n");
    mon_nodes(payload.subspan(broadcast_mark.size()));
}

void show_transport(const TransportHeader& header, ByteView payload, PayloadStyle style)
{
    const uint8_t code = header.flags_and_opcode % opcode_names.size();
    const auto flag = [&header](uint8_t bit, char letter) { return (header.flags_and_opcode & bit) ? letter : '-'; };
    user_printf("%s %c%c%c IN=%d ID=%d ", opcode_names[code], flag(0x20, 'M'), flag(0x40, 'N'), flag(0x80, 'C'),
                header.index, header.id);

    const auto opcode = static_cast<Opcode>(code);
    if (opcode == Opcode::connect_request && !payload.empty()) {
        show_connect_request(payload);
    } else if (opcode == Opcode::connect_ack && !payload.empty()) {
        user_printf("Window=%d\n", payload.front());
        mon_hexdump(payload.subspan(1));
    } else if (opcode == Opcode::information) {
        show_transport_information(header, payload, style);
    } else if (opcode == Opcode::ack) {
        user_printf("S(%d) R(%d)\n", header.ns, header.nr);
        mon_hexdump(payload);
    } else if (opcode == Opcode::extension && header.index == ip_circuit && header.id == ip_circuit &&
               is_ipv4(payload)) {
        mon_iphdr(payload);
    } else {
        dump_rest(payload);
    }
}

void show_netrom_packet(ByteView packet, PayloadStyle style)
{
    ByteReader reader(packet);
    const ax25_addr origin = ax25_take_addr(reader);
    const ax25_addr destination = ax25_take_addr(reader);
    user_printf("L3 fm %a to %a LT %d ", origin, destination, reader.u8());
    const TransportHeader header{reader.u8(), reader.u8(), reader.u8(), reader.u8(), reader.u8()};
    show_transport(header, reader.rest(), style);
}

void show_netrom(const buffer& frame, PayloadStyle style)
{
    const ByteView info = frame.received_info();
    if (frame_type(frame) == FrameType::ui)
        show_nodes_broadcast(frame);
    else if (!info.empty() && info.front() == routing_signature)
        show_routes(info.subspan(1));
    else if (info.size() >= netrom_header_size)
        show_netrom_packet(info, style);
    else
        mon_hexdump(info);
}

} // namespace

void mon_hexdump(ByteView bytes)
{
    for (size_t offset = 0; offset < bytes.size(); offset += bytes_per_line) {
        std::string digits;
        std::string characters;
        for (const uint8_t byte : bytes.subspan(offset, std::min(bytes_per_line, bytes.size() - offset))) {
            digits += formatted("%02x ", byte);
            characters += byte >= ' ' && byte <= 0x7F ? static_cast<char>(byte) : '.';
        }
        user_printf("%04x %-48s%-16s\n", offset, digits, characters);
    }
}

void mon_iphdr(ByteView datagram)
{
    if (datagram.size() < ip_header_size) {
        mon_hexdump(datagram);
        return;
    }
    ByteReader reader(datagram);
    reader.skip(2);
    const uint16_t length = reader.u16_be();
    const uint16_t id = reader.u16_be();
    const uint16_t fragment = reader.u16_be();
    const uint8_t ttl = reader.u8();
    const uint8_t protocol = reader.u8();
    reader.skip(2);
    const ip_addr source = take_ip(reader);
    const ip_addr destination = take_ip(reader);
    user_printf("IP: fm %j to %j Byte %d prot %d frag %d ttl %d  id %x\n", source, destination, length, protocol,
                fragment, ttl, id);
    mon_hexdump(reader.rest());
    user_printf("\n");
}

void mon_decode(const buffer& frame, PayloadStyle style)
{
    const ByteView info = frame.received_info();
    if (frame.pid() == pid_text || frame.pid() == pid_flexnet)
        mon_info(info, style);
    else if (frame.pid() == pid_ip && is_ipv4(info))
        mon_iphdr(info);
    else if (frame.pid() == pid_netrom)
        show_netrom(frame, style);
    else
        mon_hexdump(info);
    user_printf("\n");
}

} // namespace kelo
