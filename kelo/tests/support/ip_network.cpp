#include "tests/support/ip_network.h"

#include "ax25/frame.h"
#include "ip/checksum.h"
#include "ip/router.h"
#include "ip/tcp/tcpd.h"
#include "runtime/text.h"
#include "tests/support/fake_connection.h"
#include "tests/support/fake_user.h"
#include "tests/support/processes.h"
#include "tests/support/radio.h"

namespace kelo::test {
namespace {

std::vector<SentPacket> sent;

template <Interface interface>
void record_output()
{
    static iface_ops ops = *netif(interface).ops;
    ops.send = [](int, const hwaddr& to, uint8_t pid, ByteView packet) {
        if (link_result == SendResult::sent || interface == Interface::slip)
            sent.push_back({interface, std::string(trim(ops.format_addr(to))), pid, {packet.begin(), packet.end()}});
        return interface == Interface::slip ? SendResult::sent : link_result;
    };
    if (ops.arp_send)
        ops.arp_send = [](int, ByteView packet) {
            sent.push_back({interface, "QST", pid_arp, {packet.begin(), packet.end()}});
        };
    netif(interface).ops = &ops;
}

std::string content_text(const SentPacket& packet)
{
    const auto datagram = packet.pid == pid_ip ? parse_datagram(packet.bytes) : std::nullopt;
    if (!datagram)
        return packet.pid == pid_arp ? "arp" : "compressed";
    const ip_header& header = datagram->header;
    const std::string ends = formatted("%j>%j ", header.source, header.destination);
    if (header.protocol == Protocol::icmp && header.fragment_offset() == 0)
        return ends + formatted("icmp %d/%d", datagram->data.at(0), datagram->data.at(1));
    return ends + formatted("%d", header.protocol);
}

} // namespace

void start_ip()
{
    static pcb* router = nullptr;
    if (router && router->exists)
        return;
    sent.clear();
    link_result = SendResult::sent;
    start_sessions();
    router = spawn("routed", [] { routed({}); });
    spawn("tcpd", [] { tcpd({}); });
    pass_seconds(2);
    record_output<Interface::netrom>();
    record_output<Interface::slip>();
    record_output<Interface::ax25>();
    record_output<Interface::ax25dg>();
    ip_command("myip 44.0.0.2; arp add 44.0.0.1 slip sdev0");
}

std::string ip_command(std::string_view line)
{
    FakeUser sysop("N0OP", true);
    sysop.input = "\r";
    cmd_line(line);
    settle();
    return strrepl(sysop.output, '\r', '\n');
}

ip_addr ip(std::string_view text)
{
    return ip_parse_addr(text).value();
}

Datagram make_datagram(Protocol protocol, ip_addr source, ip_addr destination, Bytes data)
{
    Datagram datagram{{.ttl = 9, .protocol = protocol, .source = source, .destination = destination}, std::move(data)};
    const size_t size = datagram.data.size();
    if (protocol == Protocol::icmp && size >= icmp_header_size)
        cksum_store(datagram.data, icmp_checksum_offset);
    else if (protocol == Protocol::tcp && size >= tcp_header_size)
        cksum_store(datagram.data, tcp_checksum_offset, pseudo_header_sum(datagram));
    else if (protocol == Protocol::udp && size >= udp_header_size)
        cksum_store(datagram.data, udp_checksum_offset, pseudo_header_sum(datagram));
    return datagram;
}

Datagram make_echo_request(ip_addr source, ip_addr destination, size_t data_size)
{
    Bytes message{8, 0, 0, 0, 1, 2, 3, 4};
    for (size_t index = 0; index < data_size; ++index)
        message.push_back(index % 251);
    return make_datagram(Protocol::icmp, source, destination, message);
}

Datagram make_udp(ip_addr source, ip_addr destination, uint16_t port, std::string_view text, uint16_t source_port)
{
    Bytes message(udp_header_size + text.size());
    ByteWriter out(message);
    for (const size_t word : {size_t{source_port}, size_t{port}, message.size(), size_t{0}})
        out.u16_be(word);
    out.text(text);
    return make_datagram(Protocol::udp, source, destination, message);
}

void from_slip(ByteView packet)
{
    netif_deliver_slip(packet, "SDEV0");
    settle();
}

void from_slip(const Datagram& datagram)
{
    from_slip(wire_bytes(datagram));
}

void from_air(Interface interface, std::string_view path, uint8_t pid, ByteView packet)
{
    OwnedBuffer frame(received_buffer(make_frame("UI^:" + std::string(text_of(packet)), path, pid), 3));
    l2_classify(*frame);
    netif_deliver(std::move(frame), interface);
    settle();
}

void pass_seconds(unsigned seconds, unsigned step)
{
    settle();
    for (unsigned passed = 0; passed < seconds; passed += step) {
        advance_clock(1000 * step);
        settle();
    }
}

std::vector<SentPacket> take_packets()
{
    return std::exchange(sent, {});
}

std::string take_traffic()
{
    std::string text;
    for (const SentPacket& packet : take_packets())
        text += formatted("%s %s %s;", netif(packet.interface).name, packet.to, content_text(packet));
    return text;
}

} // namespace kelo::test
