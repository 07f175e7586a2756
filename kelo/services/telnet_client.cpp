#include "services/telnet_client.h"

#include "netrom/relay.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "services/sockets.h"
#include "services/tcp_server.h"
#include "session/outgoing.h"

namespace kelo {
namespace {

struct Request {
    std::string target; // "address" or "address:port"
    std::string initial_text;
    bool raw = false;
};

std::optional<Request> parse_request(Arguments words)
{
    Request request;
    for (; !words.empty(); words = words.subspan(1)) {
        if (equals_nocase(words.front(), "-raw")) {
            request.raw = true;
        } else if (equals_nocase(words.front(), "-i") && words.size() > 1) {
            words = words.subspan(1);
            request.initial_text += formatted("%s\r", words.front());
        } else {
            break;
        }
    }
    if (words.size() != 1 && words.size() != 2)
        return std::nullopt;
    request.target = formatted("%-1.20s", words[0]);
    if (words.size() == 2)
        request.target += formatted(":%-1.10s", words[1]);
    return request;
}

// The address is tested here because `l7_open` takes "number:text" for a radio port and a call.
l7_handle* open_connection(const user_session& session, std::string_view target)
{
    const sock_methods* sockets = ip_parse_addr(target.substr(0, target.find(':'))) ? find_sockets() : nullptr;
    if (!sockets)
        return nullptr;
    return l7_open(&sockets->tcpsap_methods(), proc_current(), l7_peer(session.handle), l7_mycall(session.handle),
                   {&target, 1});
}

void set_options(const l7_handle& server, bool raw)
{
    if (raw) {
        set_telnet_option(server, telnet_binary, TelnetOp::set, true);
        set_telnet_option(server, telnet_binary | telnet_peer_side, TelnetOp::set, true);
        return;
    }
    set_telnet_option(server, telnet_suppress_go_ahead | telnet_peer_side, TelnetOp::set_and_send, true);
    set_telnet_option(server, telnet_echo | telnet_peer_side, TelnetOp::set_and_send, false);
    set_telnet_option(server, telnet_echo, TelnetOp::set_and_send, true);
}

void send_initial_text(l7_handle& server, std::string_view text)
{
    if (text.empty())
        return;
    buffer* frame = getbuf_wait();
    frame->address_length = default_data_offset;
    ByteWriter info(frame->info_area());
    info.text(text.substr(0, max_info_length));
    frame->length = info.size();
    if (!l7_send(server, frame))
        freebuf(frame);
}

} // namespace

int32_t telnet(Arguments argv)
{
    const auto request = parse_request(argv.subspan(1));
    if (!request) {
        user_printf("Usage: telnet [-raw] <ipnr> [TCP portnr]\n");
        return 0;
    }
    user_printf("Trying to connect %s ...\n", request->target);
    user_flush();

    user_session* session = proc_session();
    l7_handle* server = session ? open_connection(*session, request->target) : nullptr;
    if (!server) {
        user_printf("*** can't route\n");
        return 0;
    }
    set_options(*server, request->raw);
    send_initial_text(*server, request->initial_text);
    connect_relay(*session, server);
    user_printf("\n*** reconnected to %a\n", l7_mycall(session->handle));
    return 0;
}

} // namespace kelo
