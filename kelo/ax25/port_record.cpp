#include "ax25/port_record.h"

#include "runtime/user.h"

namespace kelo {
namespace {

std::array<l2_portrec, port_count> records;

int get_or_set(int port, uint8_t l2_portrec::* field, int value)
{
    l2_portrec* record = l2_port(port);
    if (!record)
        return 0;
    if (value >= 0)
        record->*field = static_cast<uint8_t>(value);
    return record->*field;
}

} // namespace

void l2_portinit()
{
    port_init();
    records.fill({});
}

l2_portrec* l2_port(int port)
{
    return port >= 0 && port < port_count ? &records[port] : nullptr;
}

void l2_count_sent(int port, size_t length)
{
    if (l2_portrec* record = l2_port(port))
        record->tx_bytes += length;
}

bool port_allowed(int port)
{
    const l2_portrec* record = l2_port(port);
    return user_is_sysop() || !record || !record->name.starts_with('!');
}

int l2_portquality(int port, int value)
{
    return get_or_set(port, &l2_portrec::quality, value);
}

int l2_portacon(int port, int value)
{
    return get_or_set(port, &l2_portrec::acon, value);
}

} // namespace kelo
