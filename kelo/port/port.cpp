#include "port/port.h"

#include "port/drivers/null.h"
#include "port/hooks.h"
#include "runtime/broadcast_queue.h"
#include "runtime/log.h"

namespace kelo {
namespace {

constexpr unsigned monitor_reserve = 20;
constexpr std::uint8_t full_persistence = 255;
constexpr ChannelAccess slave_access{.persist = full_persistence, .duplex = 1};

struct port_entry {
    const drv_ops* ops = &null_ops;
    drv_instance* instance = nullptr;
    std::uint8_t subport = 0;
    std::uint8_t damaslave = 0;
    std::uint8_t saved_persist = 0;
    std::uint8_t saved_duplex = 0;
    std::array<char, 19> text{};
    std::uint8_t damaround = 0;
};

std::array<port_entry, port_count> ports;
bufqueue received;

bool exists(int port)
{
    return port >= 0 && port < port_count;
}

// A port that does not exist gets a fresh free entry each time, so nothing written to it lasts.
port_entry& entry(int port)
{
    static port_entry nowhere;
    return exists(port) ? ports[port] : nowhere = {};
}

void copy_to_monitor(int port, ByteView frame)
{
    buffer* copy = frame.size() <= max_frame_size ? sgetbuf(monitor_reserve) : nullptr;
    if (!copy)
        return;
    std::ranges::copy(frame, copy->data.begin());
    copy->length = frame.size() + check_bytes_size;
    copy->port = port;
    port_hooks.classify(*copy);
    mon_put(copy);
}

} // namespace

void port_init()
{
    qinit(received);
    ports.fill({});
}

void port_bind(int port, const drv_ops& ops, drv_instance* instance, int subport, std::string_view text)
{
    port_entry& bound = entry(port);
    bound.ops = &ops;
    bound.instance = instance;
    bound.subport = subport;
    xsprintf(bound.text, "%s", text);
}

void port_unbind(int port)
{
    entry(port) = {};
}

bool port_is_free(int port)
{
    return entry(port).ops == &null_ops;
}

const drv_instance* port_instance(int port)
{
    return entry(port).instance;
}

const char* port_text(int port)
{
    return entry(port).text.data();
}

bufqueue& port_rxqueue()
{
    return received;
}

void port_rxdrain(void (*handler)(buffer* frame))
{
    while (buffer* frame = qread(received))
        handler(frame);
}

bool port_send(int port, ByteView frame)
{
    if (!exists(port)) {
        netlog("Tx %d byte on wrong port number (%d)", frame.size(), port);
        return true;
    }
    const port_entry& target = ports[port];
    if (target.damaround != 0)
        return port_hooks.dama_queue(target.damaround, port, frame);
    if (!target.ops->send(target.instance, target.subport, frame))
        return false;

    if (mon_has_subscribers())
        copy_to_monitor(port, frame);
    port_hooks.frame_sent(port, frame.size());
    return true;
}

PendingToken port_pending(int port, const std::uint8_t* frame)
{
    const port_entry& target = entry(port);
    return target.ops->pending(target.instance, target.subport, frame);
}

void port_spare(int port, PendingToken token)
{
    const port_entry& target = entry(port);
    target.ops->spare(target.instance, token);
}

std::int32_t port_getparam(int port, PortParam id)
{
    const port_entry& target = entry(port);
    return target.ops->getparam(target.instance, target.subport, id);
}

void port_setparam(int port, PortParam id, bool force, std::int32_t value)
{
    if (!force && port_getparam(port, id) == value)
        return;
    const port_entry& target = entry(port);
    target.ops->setparam(target.instance, target.subport, id, value);
}

std::int32_t port_getset(int port, PortParam id, std::int32_t value)
{
    if (value >= 0)
        port_setparam(port, id, false, value);
    return port_getparam(port, id);
}

std::int32_t port_txdelay(int port, std::int32_t value)
{
    return port_getset(port, PortParam::txdelay, value);
}

std::int32_t port_persist(int port, std::int32_t value)
{
    return port_getset(port, PortParam::persist, value);
}

std::int32_t port_slot(int port, std::int32_t value)
{
    return port_getset(port, PortParam::slot, value);
}

std::int32_t port_duplex(int port, std::int32_t value)
{
    return port_getset(port, PortParam::duplex, value);
}

std::int32_t port_dbaud(int port, std::int32_t value)
{
    return port_getset(port, PortParam::dbaud, value);
}

std::int32_t port_led(int port, std::int32_t value)
{
    return port_getset(port, PortParam::led, value);
}

std::int32_t port_mode(int port, std::int32_t value)
{
    return port_getset(port, PortParam::mode, value);
}

std::int32_t port_baud(int port, std::int32_t value)
{
    return port_getset(port, PortParam::baud, value);
}

std::int32_t port_rxbaud(int port, std::int32_t value)
{
    return port_getset(port, PortParam::rxbaud, value);
}

std::int32_t port_dama(int port, std::int32_t round)
{
    const std::int32_t current = port_getparam(port, PortParam::dama);
    if (round < 0 || round == current)
        return current;

    if (round != 0)
        entry(port).saved_persist = port_persist(port);
    port_persist(port, round != 0 ? full_persistence : entry(port).saved_persist);
    return port_getset(port, PortParam::dama, round);
}

std::int32_t port_damaslave(int port, std::int32_t flag)
{
    port_entry& target = entry(port);
    if (flag < 0)
        return target.damaslave;
    if (flag != 0 && !port_hooks.damaslave_allowed())
        return 0;
    if (target.damaslave == flag)
        return flag;

    const ChannelAccess own = port_own_access(port);
    target.saved_persist = own.persist;
    target.saved_duplex = own.duplex;
    const ChannelAccess access = flag != 0 ? slave_access : own;
    port_duplex(port, access.duplex);
    port_persist(port, access.persist);
    target.damaslave = flag;
    return flag;
}

// A value that is no longer the slave's has been set by the operator since.
ChannelAccess port_own_access(int port)
{
    const port_entry& target = entry(port);
    ChannelAccess access{static_cast<std::uint8_t>(port_persist(port)), static_cast<std::uint8_t>(port_duplex(port))};
    if (target.damaslave != 0 && access.persist == slave_access.persist)
        access.persist = target.saved_persist;
    if (target.damaslave != 0 && access.duplex == slave_access.duplex)
        access.duplex = target.saved_duplex;
    return access;
}

void port_set_damaround(int port, int round)
{
    entry(port).damaround = round;
}

void port_calib(int port, std::int32_t ms)
{
    port_setparam(port, PortParam::calibrate, false, ms);
}

void port_reset(int port)
{
    port_setparam(port, PortParam::reset, false, 1);
}

std::int32_t port_getp17(int port)
{
    return port_getparam(port, PortParam::holds_frames);
}

std::int32_t port_dcd(int port)
{
    return port_getparam(port, PortParam::dcd);
}

std::int32_t port_txlevel(int port)
{
    return port_getparam(port, PortParam::txlevel);
}

void port_fullconfig(int port)
{
    netlog("full configuration of port %d", port);

    // Setting the transmit rate overwrites the receive rate, so that one is read beforehand.
    const std::int32_t rxbaud = port_rxbaud(port);
    port_setparam(port, PortParam::mode, true, port_mode(port));
    for (int number = 0; number <= static_cast<int>(PortParam::rxbaud); ++number) {
        const PortParam id{number};
        const std::int32_t value = id == PortParam::rxbaud ? rxbaud : port_getparam(port, id);
        if (id != PortParam::calibrate && value >= 0)
            port_setparam(port, id, true, value);
    }
}

} // namespace kelo
