// Datagrams for the server, or the waiting client, that the first byte chooses. Each is behind a byte that chooses the
// port and one with half its length. In the end the program is over, and every socket, stack and buffer is back.
// The identifier 0 in a datagram from port 53 stands for that of the node's last datagram from the port it goes to,
// which a fuzzer could not guess.

#include "ip/settings.h"
#include "ip/tcp/udp.h"
#include "runtime/text.h"
#include "services/name_server.h"
#include "services/resolver.h"
#include "services/sntp.h"
#include "services/syslog.h"
#include "services/tftp.h"
#include "tests/support/files.h"
#include "tests/support/fresh_input.h"
#include "tests/support/processes.h"
#include "tests/support/udp_peer.h"

#include <cstdlib>
#include <map>

using namespace kelo;

namespace {

constexpr int max_rounds = 20;
constexpr uint32_t round_ms = 121'000;
constexpr uint16_t name_server_port = 53;
constexpr std::string_view no_identifier("\0\0", 2);

struct Program {
    int32_t (*entry)(Arguments);
    std::string_view line;
};

constexpr auto programs = std::to_array<Program>({
    {named, "named 44.0.0.1"},
    {sntpd, "sntpd"},
    {syslogd, "syslogd"},
    {dnsreq, "dnsreq a"},
    {ntpdate, "ntpdate 44.0.0.1"},
    {tftp, "tftp 44.0.0.1 get download"},
    {tftp, "tftp 44.0.0.1 put upload"},
});

pcb* run(const Program& program)
{
    pcb* process = test::spawn("PROGRAM", [&program] { program.entry(argwords(program.line, 9)); });
    test::settle();
    return process;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    test::write_file("upload", std::string(700, 'x'));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    test::fresh_input();
    test::start_ip();
    dns_set_server(test::host_ip);
    const size_t stacks = stack_avail();
    ByteReader input({data, size});
    pcb* const process = run(programs[input.u8() % programs.size()]);
    std::map<uint16_t, std::string> identifiers; // by the node's port
    while (!input.empty() && !udp_sockets().empty()) {
        for (const test::SentUdp& sent : test::take_udp())
            identifiers[sent.node_port] = sent.data.substr(0, no_identifier.size());
        const uint8_t choice = input.u8();
        const size_t length = 2 * input.u8() + choice / 128;
        const uint16_t port = udp_sockets()[choice % 64 % udp_sockets().size()]->port;
        const Endpoint sender{test::host_ip, uint16_t(choice & 64 ? 123 : name_server_port)};
        std::string datagram(text_of(input.bytes(std::min(length, input.remaining()))));
        if (sender.port == name_server_port && datagram.starts_with(no_identifier) && identifiers.contains(port))
            datagram.replace(0, no_identifier.size(), identifiers[port]);
        test::send_udp(sender, port, datagram);
    }
    proc_stop(process);
    for (int round = 0; !udp_sockets().empty() || stack_avail() < stacks || buf_avail() < buf_total(); ++round) {
        if (round == max_rounds)
            std::abort();
        test::advance_clock(round_ms);
        test::settle();
    }
    test::take_packets();
    return 0;
}
