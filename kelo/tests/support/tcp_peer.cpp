#include "tests/support/tcp_peer.h"

#include "runtime/format.h"
#include "tests/support/processes.h"

namespace kelo::test {
namespace {

constexpr std::string_view flag_letters = "FSRPAU";
constexpr uint32_t own_iss = UINT32_MAX - 100;

std::string flags_text(const tcp_header& header)
{
    std::string text;
    for (size_t bit = 0; bit < flag_letters.size(); ++bit)
        if (header.has(1 << bit))
            text += flag_letters[bit];
    return text;
}

} // namespace

std::string TcpPeer::send(std::string_view flags, uint32_t seq, uint32_t ack, std::string_view data)
{
    tcp_header header{port, node_port, own_iss + seq, node_iss + ack, 0, window, 0, urgent, options};
    for (const char letter : flags)
        header.flags |= 1 << flag_letters.find(letter);
    from_slip(make_datagram(Protocol::tcp, address, node_ip, tcp_bytes(header, bytes_of(data))));
    return hear();
}

std::string TcpPeer::hear()
{
    settle();
    std::string text;
    for (const SentPacket& packet : take_packets()) {
        const Datagram datagram = packet.datagram();
        ByteReader reader(datagram.data);
        const tcp_header header = read_tcp_header(reader).value();
        if (header.has(tcp_syn)) {
            node_iss = header.seq;
            node_port = header.source_port;
        }
        node_window = header.window;
        received += text_of(reader.rest());
        text += formatted("%s %d %d", flags_text(header), header.seq - node_iss,
                          header.has(tcp_ack) ? header.ack - own_iss : 0);
        text += reader.empty() ? ";" : formatted(" +%d;", reader.remaining());
    }
    return text;
}

TcpSocket TcpPeer::connect(const TcpSocket& listener)
{
    send("S", 0, 0);
    send("A", 1, 1);
    return tcp_accept_timeout(listener, 0);
}

} // namespace kelo::test
