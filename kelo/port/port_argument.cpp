#include "port/port_argument.h"

#include "port/port.h"
#include "runtime/portcall.h"
#include "runtime/user.h"

namespace kelo {

std::optional<int> checked_port(int number)
{
    if (number >= 0 && number < port_count)
        return number;
    user_printf("Invalid port: %d\r", number);
    return std::nullopt;
}

std::optional<int> parse_port_station(ax25_addr& call, std::string_view& cursor)
{
    const int number = parse_portcall(call, cursor);
    return number < 0 ? std::nullopt : checked_port(number);
}

} // namespace kelo
