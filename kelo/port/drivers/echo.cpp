#include "port/drivers/echo.h"

#include "command/system_info.h"

namespace kelo {
namespace {

constexpr unsigned receive_reserve = 10;

struct EchoInstance : drv_instance {
    using drv_instance::drv_instance;

    std::uint32_t bytes = 0;
    std::uint32_t frames = 0;
};

drv_instance* echo_attach(const AttachRequest& request)
{
    return drv_new<EchoInstance>(request);
}

bool echo_send(drv_instance* instance, int subport, ByteView frame)
{
    auto& echo = static_cast<EchoInstance&>(*instance);
    buffer* buf = sgetbuf(receive_reserve);
    if (!buf)
        return false;
    drv_deliver(echo, subport, frame, buf);
    echo.bytes += frame.size();
    ++echo.frames;
    return true;
}

std::int32_t echo_getparam(drv_instance* instance, int subport, PortParam id)
{
    const auto& echo = static_cast<EchoInstance&>(*instance);
    if (id != PortParam::status)
        return hwparam_get(echo.ports[subport], id);
    user_printf("ECHO Driver %s %ld byte %ld frames\n", sysinfo().build_date, echo.bytes, echo.frames);
    return 0;
}

} // namespace

const drv_ops echo_ops{
    .attach = echo_attach,
    .detach = [](drv_instance* instance) { mem_delete(static_cast<EchoInstance*>(instance)); },
    .send = echo_send,
    .getparam = echo_getparam,
    .setparam = drv_store_param,
};

} // namespace kelo
