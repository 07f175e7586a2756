#include "port/drivers/null.h"

#include "runtime/log.h"

namespace kelo {
namespace {

constexpr port_hwparam free_port{.baud = 0, .rxbaud = 0, .txdelay = 250, .slot = 100, .persist = 64};

drv_instance* null_attach(const AttachRequest&)
{
    static drv_instance only_instance;
    return &only_instance;
}

} // namespace

bool null_send(drv_instance*, int, ByteView frame)
{
    netlog("Tx %u byte with no driver", frame.size());
    return true;
}

std::int32_t null_getparam(drv_instance*, int, PortParam id)
{
    return id == PortParam::calibrate ? 0 : hwparam_get(free_port, id);
}

void null_setparam(drv_instance*, int, PortParam, std::int32_t) {}

const drv_ops null_ops{
    .attach = null_attach,
    .detach = [](drv_instance*) {},
    .send = null_send,
    .getparam = null_getparam,
    .setparam = null_setparam,
};

} // namespace kelo
