#include "port/driver.h"

#include "port/port.h"

namespace kelo {

void drv_deliver(drv_instance& instance, int subport, ByteView frame, buffer* buf)
{
    ByteWriter data(buf->data);
    data.bytes(frame);
    data.fill(check_bytes_size);
    buf->length = data.size();
    buf->port = instance.first + subport;
    qwrite(*instance.rxqueue, buf);
}

void drv_reconfigure(const drv_instance& instance, int subport)
{
    if (port_instance(instance.first + subport) == &instance)
        port_fullconfig(instance.first + subport);
}

PendingToken drv_nothing_pending(drv_instance*, int, const std::uint8_t*)
{
    return 0;
}

void drv_nothing_to_spare(drv_instance*, PendingToken) {}

void drv_store_param(drv_instance* instance, int subport, PortParam id, std::int32_t value)
{
    hwparam_set(instance->ports[subport], id, value);
}

} // namespace kelo
