// The port that the system chose for a socket.
#pragma once

#include "os/socket.h"

#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>

namespace kelo::test {

// The port that an IPv4 socket is bound to; 0 when it is bound to none.
inline std::uint16_t bound_port(const Descriptor& socket)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

} // namespace kelo::test
