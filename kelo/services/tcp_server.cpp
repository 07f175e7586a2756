#include "services/tcp_server.h"

#include "ip/tcp/owner.h"
#include "os/clock.h"
#include "runtime/log.h"
#include "runtime/text.h"
#include "services/sockets.h"
#include "session/incoming.h"

namespace kelo {
namespace {

constexpr int32_t accept_wait_ms = 10'000;
constexpr uint32_t session_poll_ms = 100;
constexpr size_t keys_per_help_line = 8;
constexpr uint32_t login_time_ms = 60'000;
constexpr uint32_t output_time_ms = 60'000;

// A session is known by its process, so every way of ending counts.
class Sessions {
public:
    void add(pcb* process)
    {
        forget_ended();
        processes_.emplace_back(process);
    }

    void await_end()
    {
        for (forget_ended(); !processes_.empty(); forget_ended())
            proc_sleep(session_poll_ms);
    }

private:
    void forget_ended()
    {
        std::erase_if(processes_, [](const Owner& process) { return !process.get(); });
    }

    std::vector<Owner> processes_;
};

void accept_until_stopped(const TcpService& service, uint8_t service_number, Sessions& sessions)
{
    const sock_methods* sockets = find_sockets();
    const TcpSocket listener = sockets ? sockets->tcp_open({}, 0, service.port) : nullptr;
    if (!listener) {
        netlog("Socket Error");
        return;
    }
    const l7_methods& methods = sockets->tcpsap_methods();
    while (!proc_current()->stop && !proc_ending()) {
        const TcpSocket connection = sockets->tcp_accept_timeout(listener, accept_wait_ms);
        if (!connection)
            continue;
        tcp_stream* stream = sockets->tcpsap_wrap(connection, ax25_aton(service.pseudo_call));
        if (l7_newuser(stream, methods, service_number)) {
            sessions.add(methods.owner(stream));
        } else {
            tcp_release(connection);
            sockets->tcpsap_free(stream);
        }
    }
    sockets->tcp_close(listener);
}

} // namespace

int32_t server_daemon(const TcpService& service)
{
    module_ops operations{.session = service.session, .name = service.name};
    const module_desc description{.operations = &operations, .number = service.module_number};
    Sessions sessions;
    if (const PluggedModule module(description); module) {
        proc_current()->stop = false;
        accept_until_stopped(service, operations.service, sessions);
    }
    sessions.await_end();
    return 0;
}

void set_telnet_option(const l7_handle& handle, uint8_t option, TelnetOp op, bool value)
{
    if (tcp_stream* stream = tcpsap_stream(handle))
        telnet_option(*stream, option, op, value);
}

void name_connection(const user_session& session)
{
    if (tcp_stream* stream = tcpsap_stream(*session.handle))
        tcpsap_set_peer_call(*stream, session.call);
}

void start_login_time(user_session& session)
{
    start_wait_time(session, login_time_ms);
}

void end_login_time(user_session& session)
{
    session.login_deadline.reset();
}

void start_wait_time(user_session& session, uint32_t ms)
{
    session.login_deadline = msclock() + ms;
}

void start_output_time(user_session& session)
{
    start_wait_time(session, output_time_ms);
    session.output_patience_ms = output_time_ms;
}

void hold_connection(user_session& session)
{
    if (tcp_stream* stream = tcpsap_stream(*session.handle))
        tcp_hold_for_user(tcpsap_socket(*stream));
}

void BinaryOutput::write(std::string_view bytes) const
{
    std::ranges::for_each(bytes, user_putraw);
    proc_tick();
}

void BinaryOutput::set(bool binary)
{
    user_flush();
    set_telnet_option(*l7_current(), telnet_binary, TelnetOp::set, binary);
}

std::optional<std::string> read_request()
{
    const auto line = user_getline(max_request_length + 1);
    if (!line || !is_overlong(*line))
        return line;
    for (int c = user_getc(); c != end_of_input; c = user_getc())
        if (c == '\r')
            return line;
    return std::nullopt;
}

std::string command_key(std::string_view word)
{
    return formatted("%-4.4s", strupr(word));
}

void print_command_help(std::span<const std::string_view> keys)
{
    user_printf("214- Help message.\n");
    size_t listed = 0;
    for (const std::string_view key : keys)
        user_printf("%3s%-4.4s %s", "", key, ++listed % keys_per_help_line == 0 ? "\n" : "");
    user_printf("\n214 Please direct comments to the sysop.\n");
}

} // namespace kelo
