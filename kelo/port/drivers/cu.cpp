#include "port/drivers/cu.h"

#include "port/drivers/null.h"
#include "port/drivers/serial.h"

namespace kelo {
namespace {

constexpr std::int32_t no_byte = -1;

struct CuInstance : SerialInstance {
    using SerialInstance::SerialInstance;

    std::int32_t received = no_byte;
    pcb* owner = nullptr; // who asked for a byte last
};

void cu_receive(SerialInstance& serial, ByteView input)
{
    auto& cu = static_cast<CuInstance&>(serial);
    for (const std::uint8_t byte : input) {
        if (cu.rxproc.stopping())
            return;
        cu.received = byte;
        proc_trigger(cu.owner);
        while (cu.received != no_byte && !cu.rxproc.stopping())
            proc_await();
    }
}

constexpr SerialProtocol protocol{.name = "CU", .receive = cu_receive};

std::int32_t take_byte(CuInstance& cu)
{
    cu.owner = proc_current();
    const std::int32_t byte = std::exchange(cu.received, no_byte);
    if (byte != no_byte) {
        cu.rxproc.trigger();
        task_switch();
    }
    return byte;
}

std::int32_t cu_get(drv_instance* instance, int, PortParam id)
{
    auto& cu = static_cast<CuInstance&>(*instance);
    switch (id) {
    case PortParam::data:
        return take_byte(cu);
    case PortParam::txlevel:
        return serial_congested(cu);
    case PortParam::status:
    case PortParam::details:
        user_print(serial_status(cu));
        return 0;
    default:
        return 0;
    }
}

void cu_put(drv_instance* instance, int, PortParam id, std::int32_t value)
{
    if (id == PortParam::data)
        serial_write(static_cast<CuInstance&>(*instance), std::array{static_cast<std::uint8_t>(value)});
}

} // namespace

const drv_ops cu_ops{
    .attach = [](const AttachRequest& request) -> drv_instance* {
        return serial_attach<CuInstance>(request, protocol);
    },
    .detach = serial_detach<CuInstance>,
    .send = null_send,
    .getparam = cu_get,
    .setparam = cu_put,
};

} // namespace kelo
