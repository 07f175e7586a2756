#include "ip/tcp/tcpd.h"

#include "ip/forwarding.h"
#include "ip/packet_chain.h"
#include "ip/tcp/events.h"
#include "ip/tcp/netstat.h"
#include "ip/tcp/socket_service.h"
#include "ip/tcp/states.h"
#include "ip/tcp/udp.h"

namespace kelo {
namespace {

constexpr int16_t module_number = 2;
constexpr unsigned queue_limit = 64;
constexpr size_t input_stack = 1024;

// One protocol's input process and what waits for it.
struct Input {
    void (*process)(const Datagram& datagram);
    ChainQueue queue{queue_limit};
    pcb* reader = nullptr;
};

Input tcpinp{tcp_process};
Input udpinp{udp_process};

void read_input(Input& input)
{
    while (!proc_ending()) {
        if (input.queue.empty()) {
            proc_await();
            continue;
        }
        const Bytes bytes = received_bytes(*input.queue.pop());
        if (const auto datagram = parse_datagram(bytes))
            input.process(*datagram);
        task_switch();
    }
}

bool tcp_input(buffer* frame)
{
    if (frame->kind != transport_kind || (frame->pid() != pid_for_tcp && frame->pid() != pid_for_udp))
        return false;
    Input& input = frame->pid() == pid_for_tcp ? tcpinp : udpinp;
    if (input.queue.full())
        buf_discard(frame);
    else
        input.queue.push(frame);
    proc_trigger(input.reader);
    return true;
}

constexpr auto commands = std::to_array<cmd_row>({{"netstat", 4, cmd_netstat, "TCP network status"}});

sock_methods methods{{socket_service_identifier}};
const module_desc tcp_module{.commands = commands, .hook = tcp_input, .service = &methods, .number = module_number};

} // namespace

int32_t tcpd(Arguments)
{
    if (!plug_in(tcp_module))
        return 0;
    udpinp.reader = proc_spawn<read_input>("udpinp", input_stack, udpinp);
    tcpinp.reader = proc_spawn<read_input>("tcpinp", input_stack, tcpinp);
    tcp_events();
    return 0;
}

void tcpd_reset()
{
    for (Input* input : {&tcpinp, &udpinp}) {
        input->queue = ChainQueue(queue_limit);
        input->reader = nullptr;
    }
}

} // namespace kelo
