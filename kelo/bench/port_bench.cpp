// The released node as a digipeater: its rate over AXUDP beside a bare relay, and its system calls on a serial line.

#include "os/descriptor.h"
#include "os/socket.h"
#include "runners/benchmark.h"
#include "runtime/callsign.h"
#include "runtime/fcs.h"
#include "tests/support/pty.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelo {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t loopback = 0x7F000001;
constexpr int frames_in_flight = 16;
constexpr int patience_ms = 20'000;

// Runs a function in another process for as long as it exists.
class Child {
public:
    explicit Child(const std::function<void()>& body) : pid_(fork())
    {
        if (pid_ != 0)
            return;
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        body();
        _exit(1);
    }

    ~Child()
    {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }

    // A counter of /proc/<pid>/io, such as "syscr:".
    long io_counter(const std::string& name) const
    {
        std::ifstream counters("/proc/" + std::to_string(pid_) + "/io");
        std::string label;
        for (long value = 0; counters >> label >> value;)
            if (label == name)
                return value;
        std::abort();
    }

private:
    pid_t pid_;
};

bool readable(int fd, int timeout_ms)
{
    pollfd watch{fd, POLLIN, 0};
    return poll(&watch, 1, timeout_ms) > 0;
}

void await_input(int fd)
{
    if (readable(fd, patience_ms))
        return;
    std::fprintf(stderr, "a frame was lost\n");
    std::exit(1);
}

struct UdpEnd {
    UdpEnd()
    {
        udp_socket_bind(socket, 0);
        sockaddr_in address{};
        socklen_t size = sizeof address;
        getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
    }

    Descriptor socket = udp_socket_open();
    std::uint16_t port = 0;
};

// Becomes the node, with one port, in a folder of its own.
void run_node(const std::string& folder, const std::string& attach, const test::Pty& terminal)
{
    const auto program = std::filesystem::read_symlink("/proc/self/exe").replace_filename("kelo");
    std::filesystem::create_directory(folder);
    std::filesystem::current_path(folder);
    std::ofstream("AUTOBOOT.NET") << "my call N0NODE\n" << attach << "\n";
    execl(program.c_str(), "kelo", "-c", terminal.path().c_str(), nullptr);
}

// The banner follows the boot script.
void await_banner(test::Pty& terminal)
{
    for (std::string shown; shown.find("Node:") == std::string::npos; shown += text_of(terminal.read()))
        await_input(terminal.fd());
}

// A full UI frame that the node repeats. None of its bytes needs an escape on a serial line.
Bytes frame_via_node()
{
    ax25_path path{ax25_aton("CQ"), ax25_aton("AB1CD")};
    path.add_digi(ax25_aton("N0NODE"));
    Bytes frame(path.length());
    ax25_write_path(frame, path);
    frame.insert(frame.end(), {0x03, 0xF0});
    frame.resize(frame.size() + 256, 'x');
    return frame;
}

// Keeps `frames_in_flight` frames on their way until `total` have come back. `receive` says how many have.
void circulate(int total, const std::function<void()>& send, const std::function<int()>& receive)
{
    for (int sent = 0, returned = 0; returned < total; returned += receive())
        for (; sent < total && sent - returned < frames_in_flight; ++sent)
            send();
}

double microseconds_per_datagram(const UdpEnd& station, std::uint16_t repeater)
{
    constexpr int total = 20'000;
    Bytes datagram = frame_via_node();
    datagram.resize(datagram.size() + fcs_size);
    fcs_add(datagram, datagram.size() - fcs_size);

    Bytes answer(datagram.size());
    const auto send = [&] { socket_send(station.socket, datagram, {loopback, repeater}); };
    const auto receive = [&] {
        SocketAddress from;
        while (socket_receive(station.socket, answer, from).status != IoStatus::done)
            await_input(station.socket.fd());
        return 1;
    };
    return benchmark::best_seconds([&] { circulate(total, send, receive); }) * 1e6 / total;
}

void run_bare_relay(const UdpEnd& relay)
{
    fcntl(relay.socket.fd(), F_SETFL, 0);
    std::array<std::uint8_t, 2048> area;
    for (SocketAddress from;;) {
        const size_t size = socket_receive(relay.socket, area, from).count;
        socket_send(relay.socket, ByteView(area).first(size), from);
    }
}

void measure_tunnel()
{
    const UdpEnd station;
    const UdpEnd relay_end;
    const Child relay([&] { run_bare_relay(relay_end); });
    const double reference = microseconds_per_datagram(station, relay_end.port);

    const std::uint16_t node_port = UdpEnd().port;
    const std::string ports = "l" + std::to_string(node_port) + " d" + std::to_string(station.port);
    test::Pty terminal;
    const Child node([&] { run_node("tunnel", "attach ip0 axudp 0 1 " + ports + " 127.0.0.1", terminal); });
    await_banner(terminal);
    benchmark::report("kelo: a frame digipeated over AXUDP / a bare UDP relay",
                      microseconds_per_datagram(station, node_port), reference, "us", 2);
}

void measure_serial_line()
{
    constexpr int total = 1000;
    Bytes on_line = frame_via_node();
    on_line.insert(on_line.begin(), {0xC0, 0x00});
    on_line.push_back(0xC0);

    test::Pty terminal;
    test::Pty line;
    const Child node([&] { run_node("serial", "attach sdev0 kiss 0/1 115200 " + line.path(), terminal); });
    await_banner(terminal);
    line.read();

    size_t partial = 0;
    const auto receive = [&] {
        await_input(line.fd());
        partial += line.read().size();
        return static_cast<int>(std::exchange(partial, partial % on_line.size()) / on_line.size());
    };
    const long reads = node.io_counter("syscr:");
    const long writes = node.io_counter("syscw:");
    circulate(total, [&] { line.write(on_line); }, receive);
    benchmark::report_count("kelo: read calls for 1000 KISS frames of 282 bytes", node.io_counter("syscr:") - reads,
                            2 * total);
    benchmark::report_count("kelo: write calls for 1000 KISS frames of 282 bytes", node.io_counter("syscw:") - writes,
                            2 * total);
}

} // namespace
} // namespace kelo

int main()
{
    kelo::measure_tunnel();
    kelo::measure_serial_line();
}
