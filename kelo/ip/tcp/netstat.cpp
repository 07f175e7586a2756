#include "ip/tcp/netstat.h"

#include "ip/tcp/tcb.h"
#include "ip/tcp/udp.h"
#include "runtime/text.h"
#include "runtime/user.h"

namespace kelo {
namespace {

constexpr std::array state_names{"FREE",     "CLOSED",   "LISTEN",    "SYNSENT", "SYNRCVD", "ESTABLISHED",
                                 "FINWAIT1", "FINWAIT2", "CLOSEWAIT", "LASTACK", "CLOSING", "TIMEWAIT"};
constexpr std::array transmit_names{"idle", "persist", "xmit", "rexmit"};
constexpr std::array timer_names{"send", "persist", "retransmit", "delete"};
constexpr std::array error_texts{"connection reset", "connection refused", "not enough buffer space",
                                 "connection timed out"};

struct Row {
    std::string_view protocol;
    size_t received;
    size_t to_send;
    uint16_t local_port;
    Endpoint remote;
    TcpState state;
    std::string flags;
    const void* record;
};

std::string line_of(const Row& row)
{
    return formatted(" %3s  %6lu %6lu  %5u  %15j  %5u %11s %6s%6p\n", row.protocol, row.received, row.to_send,
                     row.local_port, row.remote.address, row.remote.port, state_names[static_cast<size_t>(row.state)],
                     row.flags, row.record);
}

std::string line_of(const tcb& connection)
{
    return line_of({"tcp", connection.rcv.ring.count(), connection.snd.ring.count(), connection.local.port,
                    connection.remote, connection.state,
                    formatted("%s%s", connection.rcv.fin_received ? "R" : "", connection.aborted ? "S" : ""),
                    &connection});
}

std::string line_of(const udp_sock& socket)
{
    return line_of({"udp", socket.queue.size(), 0, socket.port, {socket.sender, 0}, TcpState::listen, "", &socket});
}

std::string details_of(const tcb& connection)
{
    std::string text;
    for (size_t timer = 0; timer < timer_names.size(); ++timer)
        text += formatted("%8s%-11.11s%v\n", "", timer_names[timer], connection.timers[timer]);
    const pcb* owner = connection.owner.get();
    text +=
        formatted("%8sOut: %10.10s retry: %ld Proc: %p\n", "", transmit_names[static_cast<size_t>(connection.transmit)],
                  connection.timing.retries, owner ? owner->id : 0);
    if (connection.error != 0)
        text += formatted("%s\n", error_texts[-connection.error - 1]);
    return text;
}

} // namespace

void cmd_netstat(std::string_view arguments)
{
    const std::string_view option = nexttok(arguments);
    if (option == "-i")
        return;
    if (!option.empty() && option != "+") {
        user_printf("usage: netstat -[ip]\n");
        return;
    }

    // Printing may wait, and connections come and go meanwhile.
    std::string text = "Proto   RQ     SQ   L. Port    Remote IP    R. Port    State    flags   dev\n"
                       "----- ------ ------ ------- --------------- ------- ----------- -----  -----\n";
    for (const TcpSocket& connection : tcb_table())
        if (connection)
            text += line_of(*connection) + (option == "+" ? details_of(*connection) : "");
    for (const udp_sock* socket : udp_sockets())
        text += line_of(*socket);
    user_print(text);
}

} // namespace kelo
