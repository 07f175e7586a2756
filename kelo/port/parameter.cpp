#include "port/parameter.h"

#include "runtime/user.h"

namespace kelo {
namespace {

std::int32_t known_baud(std::uint32_t stored)
{
    const auto baud = static_cast<std::int32_t>(stored);
    return baud > 0 ? baud : unknown_baud;
}

} // namespace

void hwparam_set(port_hwparam& record, PortParam id, std::int32_t value)
{
    switch (id) {
    case PortParam::txdelay:
        record.txdelay = value;
        break;
    case PortParam::persist:
        record.persist = value;
        break;
    case PortParam::slot:
        record.slot = value;
        break;
    case PortParam::duplex:
        record.duplex = value;
        break;
    case PortParam::dama:
        record.dama = value;
        break;
    case PortParam::baud:
        record.baud = record.rxbaud = value;
        break;
    case PortParam::dbaud:
        record.dbaud = value;
        break;
    case PortParam::led:
        record.led = value;
        break;
    case PortParam::mode:
        record.mode = value;
        break;
    case PortParam::rxbaud:
        record.rxbaud = value;
        break;
    default:
        break;
    }
}

std::int32_t hwparam_get(const port_hwparam& record, PortParam id)
{
    switch (id) {
    case PortParam::txdelay:
        return static_cast<std::int32_t>(record.txdelay);
    case PortParam::persist:
        return record.persist;
    case PortParam::slot:
        return static_cast<std::int32_t>(record.slot);
    case PortParam::duplex:
        return record.duplex;
    case PortParam::dama:
        return record.dama;
    case PortParam::baud:
        return known_baud(record.baud);
    case PortParam::calibrate:
        return -1;
    case PortParam::dbaud:
        return record.dbaud;
    case PortParam::led:
        return record.led;
    case PortParam::mode:
        return static_cast<std::int32_t>(record.mode);
    case PortParam::rxbaud:
        return known_baud(record.rxbaud);
    case PortParam::status:
        user_printf("-\n");
        return 0;
    case PortParam::dcd:
        return record.dcd;
    case PortParam::txlevel:
        return record.txcount;
    default:
        return 0;
    }
}

void hwparam_txcount(port_hwparam& record)
{
    if (record.dama != 0)
        ++record.txcount;
}

void hwparam_reset(port_hwparam& record)
{
    record.txcount = 0;
    record.dcd = 0;
}

} // namespace kelo
