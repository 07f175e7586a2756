#include "services/ftp_data.h"

#include "ip/tcp/tcb.h"
#include "os/clock.h"
#include "runtime/text.h"

#include <utility>

namespace kelo {
namespace {

constexpr uint16_t own_data_port = 20;
constexpr uint16_t default_client_port = 22;
constexpr uint32_t passive_wait_ms = 60'000;
constexpr uint32_t send_stall_ms = 60'000;     // a client that takes nothing is let go
constexpr uint32_t receive_stall_ms = 600'000; // a client that sends nothing
constexpr size_t piece_size = 256;
constexpr std::string_view digits = "0123456789";

void give_up(tcb& connection)
{
    if (connection.state != TcpState::free)
        tcp_abort(connection, tcp_timed_out);
}

// Six numbers of one byte each, with `separator` between them.
std::optional<Endpoint> parse_host_and_port(std::string_view text, char separator)
{
    std::array<uint8_t, 6> bytes;
    for (uint8_t& byte : bytes) {
        const std::string_view field = &byte == &bytes.back() ? text : text.substr(0, text.find(separator));
        const auto number = parse_number(field);
        if (!number || *number < 0 || *number > UINT8_MAX)
            return std::nullopt;
        byte = static_cast<uint8_t>(*number);
        text.remove_prefix(std::min(field.size() + 1, text.size()));
    }
    ByteReader reader(bytes);
    return Endpoint{ip_addr::from_number(reader.u32_be()), reader.u16_be()};
}

} // namespace

DataConnection::DataConnection(TcpSocket socket) : socket_(std::move(socket))
{
    timer_init<give_up>(stall_timer_, *socket_);
    note_progress(receive_stall_ms);
}

DataConnection::~DataConnection()
{
    timer_stop(stall_timer_);
    tcp_release(socket_);
}

bool DataConnection::send(std::string_view text)
{
    for (size_t start = 0; start < text.size(); start += piece_size)
        if (!send_piece(bytes_of(text.substr(start, piece_size))))
            return false;
    return close();
}

bool DataConnection::send(File& file)
{
    std::array<uint8_t, piece_size> piece;
    while (const size_t size = file.read(piece))
        if (!send_piece(ByteView(piece).first(size)))
            return false;
    return file.close() && close();
}

bool DataConnection::receive(File& file)
{
    std::array<uint8_t, piece_size> piece;
    for (;; note_progress(receive_stall_ms)) {
        const int size = tcp_recv(socket_, piece);
        if (size <= 0 || !file.write(ByteView(piece).first(size)))
            return size == 0;
    }
}

void DataConnection::note_progress(uint32_t stall_ms)
{
    timer_start(stall_timer_, stall_ms);
}

// What is still on its way goes out as the pieces did: the client has a minute for each piece that it takes.
bool DataConnection::close()
{
    tcb& connection = *socket_;
    const auto over = [&] { return connection.aborted || !connection.is_open(); };
    for (size_t left = connection.snd.ring.count(); left > piece_size && !over(); left = connection.snd.ring.count()) {
        sem_wait_until(connection.writers, [&] { return over() || connection.snd.ring.count() + piece_size <= left; });
        note_progress(send_stall_ms);
    }
    return tcp_close(socket_) == 0;
}

// The ring has room for a piece once the client has taken what was before it.
bool DataConnection::send_piece(ByteView piece)
{
    note_progress(send_stall_ms);
    return tcp_send(socket_, piece) >= 0;
}

DataPort::DataPort(ip_addr client) : client_(client), target_{client, default_client_port} {}

bool DataPort::set_target(std::string_view argument)
{
    const size_t separator = argument.find_first_not_of(digits);
    if (separator == std::string_view::npos)
        return false;
    std::optional<Endpoint> target;
    if (argument[separator] != '.')
        target = parse_host_and_port(argument, argument[separator]);
    else if (const auto address = ip_parse_addr(argument))
        target = {*address, target_.port};

    // With the port 0, `tcp_open` would listen.
    if (!target || target->port == 0)
        return false;
    target_ = *target;
    stop_listening();
    return true;
}

std::optional<uint16_t> DataPort::listen()
{
    stop_listening();
    listener_ = tcp_open({}, 0, 0);
    return listener_ ? std::optional(tcp_local(listener_).port) : std::nullopt;
}

TcpSocket DataPort::open()
{
    if (!listener_)
        return tcp_open(ip_ntoa(target_.address), target_.port, own_data_port);
    TcpSocket connection = accept_client();
    stop_listening();
    return connection;
}

void DataPort::stop_listening()
{
    if (listener_)
        tcp_release(std::exchange(listener_, nullptr));
}

TcpSocket DataPort::accept_client() const
{
    const uint32_t deadline = msclock() + passive_wait_ms;
    for (uint32_t now = msclock(); !clock_reached(now, deadline); now = msclock()) {
        TcpSocket connection = tcp_accept_timeout(listener_, static_cast<int32_t>(deadline - now));
        if (!connection)
            return connection;
        if (tcp_remote(connection).address == client_) {
            tcp_hold_for_user(connection); // held as his control connection is, whose login checked a password
            return connection;
        }
        tcp_release(connection);
    }
    return nullptr;
}

} // namespace kelo
