// Datagrams for the server, or the waiting client, that the first byte chooses. Each is behind a byte that chooses the
// port and one with half its length. In the end the program is over, and every socket, stack and buffer is back.

#include "ip/settings.h"
#include "ip/tcp/udp.h"
#include "os/file.h"
#include "runtime/text.h"
#include "services/name_server.h"
#include "services/resolver.h"
#include "services/sntp.h"
#include "services/syslog.h"
#include "services/tftp.h"
#include "tests/support/processes.h"
#include "tests/support/udp_peer.h"

#include <cstdlib>

using namespace kelo;

namespace {

constexpr int max_rounds = 20;
constexpr uint32_t round_ms = 121'000;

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
    test::start_ip();
    dns_set_server(test::host_ip);
    file_replace("upload", std::string(700, 'x'));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const size_t stacks = stack_avail();
    ByteReader input({data, size});
    pcb* const process = run(programs[input.u8() % programs.size()]);
    while (!input.empty() && !udp_sockets().empty()) {
        const uint8_t choice = input.u8();
        const size_t length = 2 * input.u8() + choice / 128;
        const uint16_t port = udp_sockets()[choice % 64 % udp_sockets().size()]->port;
        test::send_udp({test::host_ip, uint16_t(choice & 64 ? 123 : 53)}, port,
                       text_of(input.bytes(std::min(length, input.remaining()))));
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
