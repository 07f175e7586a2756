#include "ip/trace.h"

#include "ip/packet_chain.h"

namespace kelo {
namespace {

constexpr unsigned queue_limit = 20;
constexpr uint8_t kind_received = 'r';
constexpr uint8_t kind_sent = 't';

abo_queue queue;

void trace(const Datagram& datagram, uint8_t kind, Interface interface, const hwaddr& neighbour, uint8_t port)
{
    buffer* entry = queue.subscribers > 0 ? sgetbuf(transit_reserve) : nullptr;
    if (!entry)
        return;
    entry->kind = kind;
    entry->control = static_cast<uint8_t>(interface);
    entry->port = port;
    entry->address_length = hwaddr_record_size;
    ByteWriter address_area(entry->data);
    write_hwaddr(address_area, neighbour);

    const Bytes bytes = wire_bytes(datagram);
    entry->length = std::min(bytes.size(), entry->info_area().size());
    std::copy_n(bytes.begin(), entry->length, entry->info().begin());
    abo_put(queue, entry);
}

} // namespace

void trace_init()
{
    abo_init(queue, queue_limit);
}

abo_queue& trace_queue()
{
    return queue;
}

void trace_received(const Datagram& datagram, Interface interface, const hwaddr& from, uint8_t port)
{
    trace(datagram, kind_received, interface, from, port);
}

void trace_sent(const Datagram& datagram, Interface interface, const hwaddr& to)
{
    trace(datagram, kind_sent, interface, to, 0);
}

TraceRecord trace_read(const buffer& entry)
{
    ByteReader address_area(entry.data);
    return {entry.kind == kind_sent, Interface{entry.control}, entry.port, take_hwaddr(address_area), entry.info()};
}

} // namespace kelo
