#include "ip/output.h"

#include "ax25/frame.h"
#include "ip/interface.h"
#include "ip/packet_chain.h"
#include "ip/settings.h"

namespace kelo {
namespace {

constexpr uint8_t initial_ttl = 64;

uint16_t last_id = 0;

} // namespace

Datagram ip_newpacket(Protocol protocol, ip_addr destination)
{
    return {{.ttl = initial_ttl, .protocol = protocol, .source = ip_settings.own_address, .destination = destination}};
}

bool ip_send(Datagram datagram)
{
    datagram.header.id = ++last_id;
    OwnedBuffer frame = received_chain(wire_bytes(datagram), pid_ip, new_packet_reserve);
    if (!frame)
        return false;
    netif_deliver(std::move(frame), Interface::local);
    return true;
}

void ip_output_reset()
{
    last_id = 0;
}

} // namespace kelo
