#include "ip/tcp/stream.h"

#include "ax25/frame.h"
#include "ax25/indication.h"
#include "ip/packet_chain.h"
#include "ip/tcp/tcb.h"
#include "runtime/log.h"
#include "runtime/text.h"

#include <memory>
#include <utility>
#include <vector>

namespace kelo {

struct tcp_stream {
    TcpSocket socket;
    ax25_addr peer_call;
    Owner owner; // unlike the connection's, it outlasts a close
    Telnet telnet = {};
    bool announced = false; // the session has been told that it is connected
};

namespace {

constexpr uint16_t telnet_port = 23;
constexpr size_t send_ring_threshold = 1568;
constexpr uint32_t l7_state_closing = 2;
constexpr uint32_t l7_state_lingering = 6;

// Every stream that is not yet freed. A handle that a reset finds still in use is dropped with the pool, and its
// stream, with the connection that it holds, is freed from here.
std::vector<std::unique_ptr<tcp_stream>> streams;

tcp_stream& stream_of(void* object)
{
    return *static_cast<tcp_stream*>(object);
}

tcb& connection_of(void* object)
{
    return *stream_of(object).socket;
}

ax25_addr pseudo_call()
{
    return ax25_aton("TCP/IP");
}

// Whether the connection has failed, or the node has closed it.
bool is_over(const tcb& connection)
{
    return connection.aborted || !connection.is_open();
}

buffer* indication(const tcp_stream& stream, Indication code)
{
    buffer* news = getbuf_wait();
    indication_write(*news,
                     {.code = code, .path = {.dest = stream.peer_call, .source = stream.peer_call}, .time = os_time()});
    return news;
}

buffer* end_stream(tcp_stream& stream)
{
    const int error = stream.socket->error;
    tcp_release(stream.socket);
    buffer* news = indication(stream, error == tcp_timed_out ? Indication::link_failure
                                      : error == tcp_refused ? Indication::busy
                                                             : Indication::disconnected);
    tcpsap_free(&stream);
    return news;
}

// A byte is taken only while an answer to it would find room, so reading never waits for the peer.
bool can_read(const tcb& connection)
{
    return !is_over(connection) && !connection.rcv.ring.empty() && connection.snd.ring.room() >= sizeof(TelnetCommand);
}

OwnedBuffer read_information(tcp_stream& stream)
{
    OwnedBuffer frame(can_read(*stream.socket) ? sgetbuf(transit_reserve) : nullptr);
    if (!frame)
        return nullptr;
    frame->address_length = default_data_offset;
    frame->pid() = pid_text;
    ByteWriter text(frame->info_area().first(max_info_length));
    while (text.room() > 0 && can_read(*stream.socket)) {
        const auto [data, answer] = stream.telnet.decode(tcp_getc(stream.socket));
        if (data)
            text.u8(*data);
        if (answer)
            tcp_send(stream.socket, *answer);
    }
    frame->set_received_length(text.size());
    return text.size() > 0 ? std::move(frame) : nullptr;
}

buffer* receive(void* object)
{
    tcp_stream& stream = stream_of(object);
    if (!std::exchange(stream.announced, true))
        return indication(stream, Indication::connected);
    if (OwnedBuffer frame = read_information(stream))
        return frame.release();
    const tcb& connection = *stream.socket;
    const bool read_to_end = connection.rcv.fin_received && connection.rcv.ring.empty();
    return is_over(connection) || read_to_end ? end_stream(stream) : nullptr;
}

// The stream may be gone by the time that the ring has room.
bool send(void* object, buffer* frame)
{
    const std::vector<uint8_t> bytes = stream_of(object).telnet.encode(OwnedBuffer(frame)->info());
    tcp_send(tcpsap_socket(stream_of(object)), bytes);
    return true;
}

bool can_send(void* object)
{
    return is_over(connection_of(object)) || connection_of(object).snd.ring.count() < send_ring_threshold;
}

void reset(void* object)
{
    tcp_reset_connection(stream_of(object).socket);
}

void disconnect(void* object)
{
    tcp_release(stream_of(object).socket);
    stream_of(object).owner.trigger();
}

uint32_t state_code(TcpState state)
{
    if (state < TcpState::established)
        return l7_state_disconnected;
    if (state == TcpState::established || state == TcpState::last_ack)
        return l7_state_connected;
    return state == TcpState::time_wait ? l7_state_lingering : l7_state_closing;
}

l7_stat status(void* object)
{
    const tcb& connection = connection_of(object);
    const auto segments = [mss = connection.snd.mss](const ByteRing& ring) {
        return static_cast<uint32_t>((ring.count() + mss - 1) / mss);
    };
    // What an aborted connection holds is never sent.
    return {.queued = connection.aborted ? 0 : segments(connection.snd.ring),
            .rxwaiting = segments(connection.rcv.ring) + (connection.rcv.fin_received || is_over(connection)),
            .state = state_code(connection.state),
            .retries = static_cast<uint32_t>(connection.timing.retries)};
}

void set_owner(void* object, pcb* owner)
{
    stream_of(object).owner = connection_of(object).owner = Owner(owner);
}

// Port 0 would open a listener.
void* connect(const ConnectRequest& request)
{
    const std::string_view target = request.words.front();
    const size_t colon = target.find(':');
    const int32_t port = colon == target.npos ? telnet_port : leading_number(target.substr(colon + 1));
    const TcpSocket socket = port > 0 && port <= UINT16_MAX ? tcp_open(target.substr(0, colon), port, 0) : nullptr;
    netlog("open %s = %p", target, socket.get());
    if (!socket)
        return nullptr;
    tcp_stream* stream = tcpsap_wrap(socket, pseudo_call());
    set_owner(stream, request.owner);
    return stream;
}

std::string peer_address(void* object)
{
    return ip_ntoa(connection_of(object).remote.address);
}

constinit const l7_methods telnet_methods{
    .name = "TELNET",
    .type = Layer::telnet,
    .connect = connect,
    .reset = reset,
    .disc = disconnect,
    .recv = receive,
    .send = send,
    .cansend = can_send,
    .status = status,
    .setowner = set_owner,
    .owner = [](void* object) { return stream_of(object).owner.get(); },
    .peer = [](void* object) { return stream_of(object).peer_call; },
    .neighbour = [](void*) { return pseudo_call(); },
    .peername = peer_address,
    .peerpath =
        [](void* object) { return formatted("%s:%u", peer_address(object), connection_of(object).remote.port); },
    .printpeer = peer_address,
};

} // namespace

tcp_stream* tcpsap_wrap(const TcpSocket& socket, const ax25_addr& peer_call)
{
    return streams.emplace_back(new tcp_stream{socket, peer_call, socket->owner}).get();
}

void tcpsap_free(tcp_stream* stream)
{
    std::erase_if(streams, [stream](const std::unique_ptr<tcp_stream>& it) { return it.get() == stream; });
}

void tcpsap_reset()
{
    streams.clear();
}

const l7_methods& tcpsap_methods()
{
    return telnet_methods;
}

tcp_stream* tcpsap_stream(const l7_handle& handle)
{
    return handle.methods == &telnet_methods ? &stream_of(handle.object) : nullptr;
}

TcpSocket tcpsap_socket(const tcp_stream& stream)
{
    return stream.socket;
}

void tcpsap_set_peer_call(tcp_stream& stream, const ax25_addr& call)
{
    stream.peer_call = call;
}

int telnet_option(tcp_stream& stream, uint8_t option, TelnetOp op, bool value)
{
    bool* state = stream.telnet.option(option);
    if (!state)
        return -1;
    if (op == TelnetOp::query)
        return *state;
    const bool tell_peer = op == TelnetOp::set_and_send || (op == TelnetOp::request && *state != value);
    if (op != TelnetOp::request)
        *state = value;
    if (tell_peer)
        tcp_send(tcpsap_socket(stream), telnet_command(option, value));
    return value;
}

} // namespace kelo
