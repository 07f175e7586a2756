// Linked into a node, this adds the command `tcpecho`, which sends back whatever one connection after another brings
// to port 7: a bare user of the sockets for the system tests and the benchmark.
#include "ip/tcp/socket_service.h"
#include "runtime/process.h"

namespace kelo {
namespace {

constexpr uint16_t echo_port = 7;
constexpr uint32_t service_wait_ms = 60'000;

void echo(const TcpSocket& connection)
{
    std::array<uint8_t, tcp_ring_size / 4> block;
    for (int count = tcp_recv(connection, block); count > 0; count = tcp_recv(connection, block))
        tcp_send(connection, ByteView(block).first(count));
    tcp_release(connection);
}

void serve(std::string_view)
{
    if (!socket_service(service_wait_ms))
        return;
    const TcpSocket listener = tcp_open("", 0, echo_port);
    while (const TcpSocket connection = tcp_accept(listener))
        echo(connection);
}

constexpr auto commands = std::to_array<cmd_row>({{"tcpecho", 7, serve, "!TCP echo server"}});
constinit const module_desc echo_module{.commands = commands, .number = 99};
const PluggedModule plugged(echo_module);

} // namespace
} // namespace kelo
