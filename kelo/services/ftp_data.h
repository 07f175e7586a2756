// The data connections of an FTP session.
#pragma once

#include "ip/tcp/tcp_socket.h"
#include "os/file.h"
#include "runtime/timer.h"

namespace kelo {

// One transfer. A client that takes nothing of what it asked for for a minute, or sends nothing of what it offered for
// ten, loses the connection; a slow one keeps it as long as it takes some.
class DataConnection {
public:
    explicit DataConnection(TcpSocket socket);
    DataConnection(const DataConnection&) = delete;
    DataConnection& operator=(const DataConnection&) = delete;
    ~DataConnection();

    // These pass all the data; a sender also waits until it has arrived. False when the connection or the file fails.
    bool send(std::string_view text);
    bool send(File& file);
    bool receive(File& file);

private:
    void note_progress(uint32_t stall_ms);
    bool close();
    bool send_piece(ByteView piece);

    TcpSocket socket_;
    timer_entry stall_timer_;
};

// How a session's next data connection comes about: the node calls the client, or after PASV waits for it.
class DataPort {
public:
    explicit DataPort(ip_addr client);
    DataPort(const DataPort&) = delete;
    DataPort& operator=(const DataPort&) = delete;
    ~DataPort() { stop_listening(); }

    // Takes the argument of PORT: "h1,h2,h3,h4,p1,p2", or a dotted address alone. False when it is malformed.
    bool set_target(std::string_view argument);

    // Listens for the next connection, and returns the port.
    std::optional<uint16_t> listen();

    // Makes or awaits the connection. Null when there is none.
    TcpSocket open();

private:
    void stop_listening();
    TcpSocket accept_client() const;

    ip_addr client_;
    Endpoint target_;
    TcpSocket listener_;
};

} // namespace kelo
