// What may reach the router from a line: ICMP, TCP, UDP and fragments, for the node and for others. The input is a row
// of steps, each a byte that chooses it, a 16-bit length and that many bytes.

#include "ip/tcp/tcb.h"
#include "ip/tcp/udp_socket.h"
#include "os/clock.h"
#include "tests/support/fresh_input.h"
#include "tests/support/ip_network.h"
#include "tests/support/processes.h"

#include <cstdlib>

namespace kelo {
namespace {

enum class Step { raw_packet, mended_datagram, read, write, wait, close, count };

constexpr uint16_t tcp_port = 23;
constexpr uint16_t udp_port = 53;

void configure()
{
    test::start_ip();
    test::ip_command("arp add 44.1.1.1 ax25dg n0a; iptrans add 44.7.7.7 44.1.1.1");
    test::ip_command("mcroute add 224.0.0.1 slip sdev0 -> ax25dg; iproute add default slip 44.0.0.1");
}

// Puts right what a fuzzer cannot guess: the checksums, and the acknowledgement number, which counts from the node's
// oldest open one.
void send_mended(ByteReader bytes)
{
    const auto header = read_ip_header(bytes);
    if (!header)
        return;
    Bytes data(bytes.rest().begin(), bytes.rest().end());
    if (auto tcp = header->protocol == Protocol::tcp ? read_tcp_header(bytes) : std::nullopt) {
        if (const TcpSocket known = tcp_find({test::node_ip, tcp_port}, {header->source, tcp->source_port}))
            tcp->ack += known->snd.una;
        data = tcp_bytes(*tcp, bytes.rest());
    }
    Datagram datagram = test::make_datagram(header->protocol, header->source, header->destination, data);
    datagram.header = *header;
    test::from_slip(datagram);
}

void act(Step step, ByteView bytes, const TcpSocket& connection)
{
    std::array<uint8_t, 300> block;
    if (step == Step::raw_packet)
        test::from_slip(bytes);
    else if (step == Step::mended_datagram)
        send_mended(ByteReader(bytes));
    else if (step == Step::wait)
        test::advance_clock(ms_per_second * ByteReader(bytes).u8());
    else if (step == Step::read && connection && !connection->rcv.ring.empty())
        tcp_recv(connection, block);
    else if (step == Step::write && connection && bytes.size() <= connection->snd.ring.room())
        tcp_send(connection, bytes);
    else if (step == Step::close && connection)
        tcp_release(connection);
    test::settle();
}

void fuzz(ByteReader input)
{
    if (buf_total() == 0)
        configure();
    const TcpSocket listener = tcp_open("", 0, tcp_port);
    const UdpSocket udp = udp_socket(UdpMode::non_blocking);
    udp_bind(*udp, {}, udp_port);

    TcpSocket connection;
    while (!input.empty()) {
        const Step step{input.u8() % static_cast<int>(Step::count)};
        const size_t length = input.u16_be();
        act(step, input.bytes(std::min(length, input.remaining())), connection);
        if (!connection)
            connection = tcp_accept_timeout(listener, 0);
    }

    for (const TcpSocket& open : std::vector(tcb_table().begin(), tcb_table().end()))
        if (open)
            tcp_tcb_free(*open);
    test::settle();
    test::take_packets();
    if (buf_avail() != buf_total())
        std::abort();
}

} // namespace
} // namespace kelo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kelo::test::fresh_input();
    kelo::fuzz(kelo::ByteReader({data, size}));
    return 0;
}
