// A TCP connection as the connection of a session: telnet line ends and options on one side, information frames and
// indications on the other.
#pragma once

#include "ip/tcp/tcp_socket.h"
#include "ip/tcp/telnet.h"
#include "session/connection.h"

namespace kelo {

struct tcp_stream;

// A stream for an established connection, to be the object of a handle with `tcpsap_methods`. It frees itself, and
// closes the connection, when it hands out its end indication.
tcp_stream* tcpsap_wrap(const TcpSocket& socket, const ax25_addr& peer_call);

// Frees a stream that no handle has taken. The connection stays as it is.
void tcpsap_free(tcp_stream* stream);

// Frees every stream, as a reset finds them: the handles that held them are gone.
void tcpsap_reset();

// The layer "TELNET". Its connect operation takes "address" or "address:port" as the first word, and waits.
const l7_methods& tcpsap_methods();

// The stream behind a handle; null when its connection has ended or is of another layer.
tcp_stream* tcpsap_stream(const l7_handle& handle);

// The stream's connection.
TcpSocket tcpsap_socket(const tcp_stream& stream);

// Names the peer, once it has logged in.
void tcpsap_set_peer_call(tcp_stream& stream, const ax25_addr& call);

enum class TelnetOp : uint8_t {
    request,      // asks for `value` unless the option has it already; the state stays
    set,          // without telling the peer
    set_and_send, // WILL or WONT for the node's side, DO or DONT for the peer's
    query,
};

// Works on one of the options 0 to 6, on the peer's side if `telnet_peer_side` is added. Returns the state for a query
// and otherwise `value`; -1 for any other option.
int telnet_option(tcp_stream& stream, uint8_t option, TelnetOp op, bool value = false);

} // namespace kelo
