#include "ip/tcp/tcp_socket.h"

#include "ip/settings.h"
#include "ip/tcp/events.h"
#include "ip/tcp/receive.h"
#include "os/clock.h"

namespace kelo {
namespace {

TcpSocket new_socket(TcpState state, Endpoint local, const Endpoint& remote)
{
    if (local.port == 0)
        local.port = tcp_ephemeral_port();
    TcpSocket socket = tcp_tcb_alloc(TcbClaimant::node);
    if (!socket)
        return nullptr;
    socket->state = state;
    socket->local = local;
    socket->remote = remote;
    socket->owner = Owner(proc_current());
    return socket;
}

TcpSocket connect(const Endpoint& local, const Endpoint& remote)
{
    TcpSocket socket = tcp_find(local, remote) ? nullptr : new_socket(TcpState::syn_sent, local, remote);
    if (!socket)
        return nullptr;
    tcp_schedule_output(*socket);
    sem_wait_until(socket->opener, [&] { return socket->aborted || !socket->snd.syn_open; });
    if (!socket->aborted)
        return socket;
    tcp_tcb_free(*socket);
    return nullptr;
}

// What keeps the owner from reading and writing; 0 for nothing.
int obstacle(const tcb& connection)
{
    return connection.is_open() ? connection.error : tcp_reset;
}

} // namespace

TcpSocket tcp_open(std::string_view address, uint16_t remote_port, uint16_t local_port)
{
    if (remote_port == 0)
        return new_socket(TcpState::listen, {{}, local_port}, {});
    const auto host = ip_parse_addr(address);
    return host ? connect({ip_settings.own_address, local_port}, {*host, remote_port}) : nullptr;
}

TcpSocket tcp_accept_timeout(const TcpSocket& listener, int32_t ms)
{
    const uint32_t deadline = msclock() + ms;
    const auto settled = [&] { return listener->state != TcpState::listen || !listener->accepted.empty(); };
    if (ms == no_time_limit)
        sem_wait_until(listener->opener, settled);
    // The clock stands still while the node is reset, so the deadline would never come.
    for (uint32_t now = msclock(); !settled() && !clock_reached(now, deadline) && !proc_ending(); now = msclock())
        proc_wait_ms(deadline - now);
    if (listener->accepted.empty())
        return nullptr;
    TcpSocket connection = std::move(listener->accepted.front());
    listener->accepted.pop_front();
    return connection;
}

TcpSocket tcp_accept(const TcpSocket& listener)
{
    return tcp_accept_timeout(listener, no_time_limit);
}

int tcp_recv(const TcpSocket& socket, ByteSpan destination)
{
    tcb& connection = *socket;
    const ReceiveSide& rcv = connection.rcv;
    sem_wait_until(connection.readers, [&] { return obstacle(connection) || !rcv.ring.empty() || rcv.fin_received; });
    if (const int failure = obstacle(connection))
        return failure;
    return static_cast<int>(tcp_take(connection, destination));
}

int tcp_getc(const TcpSocket& socket)
{
    uint8_t byte = 0;
    return tcp_recv(socket, {&byte, 1}) == 1 ? byte : -1;
}

int tcp_send(const TcpSocket& socket, ByteView data)
{
    tcb& connection = *socket;
    tcp_wait_for_events();
    if (data.empty())
        return 0;
    if (connection.is_open() && data.size() > tcp_ring_size)
        return tcp_no_space;
    sem_wait_until(connection.writers,
                   [&] { return obstacle(connection) || connection.snd.ring.room() >= data.size(); });
    if (const int failure = obstacle(connection))
        return failure;

    // While segments are on their way, their acknowledgements fetch the next ones.
    connection.snd.ring.append(data);
    if (connection.snd.in_flight() == 0)
        tcp_schedule_output(connection);
    return static_cast<int>(data.size());
}

int tcp_close(const TcpSocket& socket)
{
    tcb& connection = *socket;
    const bool allowed = connection.is_open() || connection.state == TcpState::listen;
    tcp_release(socket);
    if (!allowed)
        return tcp_reset;
    sem_wait_until(connection.opener, [&] { return connection.aborted || !connection.snd.fin_open; });
    return connection.error;
}

void tcp_release(const TcpSocket& socket)
{
    tcb& connection = *socket;
    if (connection.state == TcpState::listen || connection.aborted) {
        tcp_tcb_free(connection);
    } else if (connection.is_open()) {
        connection.state = connection.state == TcpState::established ? TcpState::fin_wait_1 : TcpState::last_ack;
        connection.snd.fin_open = true;
        tcp_schedule_output(connection);
        tcp_wakeup(connection);
    }
    connection.owner = {};
}

void tcp_reset_connection(const TcpSocket& socket)
{
    tcb& connection = *socket;
    if (!connection.aborted && connection.state >= TcpState::syn_received)
        tcp_abort_with_reset(connection);
}

void tcp_hold_for_user(const TcpSocket& socket)
{
    socket->may_give_way = false;
}

Endpoint tcp_local(const TcpSocket& socket)
{
    return socket->local;
}

Endpoint tcp_remote(const TcpSocket& socket)
{
    return socket->remote;
}

} // namespace kelo
