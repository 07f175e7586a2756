#include "port/drivers/kiss.h"

#include "port/drivers/kiss_device.h"

namespace kelo {
namespace {

constexpr int subport_shift = 4;

// The commands with which two families of TNC firmware enter KISS mode, and the one with which all leave it.
constexpr std::string_view enter_kiss_mode = "\rrskiss\r\x1B@k\r";
constexpr std::uint8_t leave_kiss_mode[] = {kiss_fend, 0xFF};
constexpr std::uint32_t leave_wait_ms = 1000;

void kiss_receive(SerialInstance& serial, ByteView input)
{
    auto& dev = static_cast<kiss_dev&>(serial);
    while (const auto frame = dev.decoder.next(input)) {
        const std::uint8_t header = frame->bytes.front();
        const int subport = (header & ~dev.crcflag()) >> subport_shift;
        if ((header & kiss_command_mask) == kiss_data && kiss_has_subport(dev, subport))
            kiss_rxframe(dev, subport, frame->after(1), header & dev.crcflag() ? dev.checksum : nullptr, header);
    }
}

constexpr SerialProtocol kiss{.name = "KISS", .receive = kiss_receive};
constexpr SerialProtocol smack{.name = "SMACK", .receive = kiss_receive};
constexpr SerialProtocol rmnc{.name = "RMNC", .receive = kiss_receive};

template <const SerialProtocol& protocol, const KissChecksum* checksum>
drv_instance* kiss_attach(const AttachRequest& request)
{
    auto* dev = serial_attach<kiss_dev>(request, protocol, checksum);
    if (dev)
        serial_write(*dev, bytes_of(enter_kiss_mode));
    return dev;
}

void kiss_detach(drv_instance* instance)
{
    serial_write(static_cast<kiss_dev&>(*instance), leave_kiss_mode);
    proc_sleep(leave_wait_ms);
    serial_detach<kiss_dev>(instance);
}

bool kiss_send(drv_instance* instance, int subport, ByteView frame)
{
    auto& dev = static_cast<kiss_dev&>(*instance);
    const std::uint8_t header = subport << subport_shift | dev.crcflag();
    return kiss_put_data(dev, subport, {&header, 1}, header, frame);
}

std::int32_t kiss_getparam(drv_instance* instance, int subport, PortParam id)
{
    const auto& dev = static_cast<kiss_dev&>(*instance);
    if (id != PortParam::status)
        return hwparam_get(dev.ports[subport], id);
    user_print(serial_status(dev) + kiss_checksum_status(dev) + "\n");
    return 0;
}

void kiss_setparam(drv_instance* instance, int subport, PortParam id, std::int32_t value)
{
    auto& dev = static_cast<kiss_dev&>(*instance);
    if (const auto byte = kiss_store_param(dev, subport, id, value)) {
        const std::uint8_t header = subport << subport_shift | static_cast<int>(id);
        kiss_put(dev, {std::array{header, *byte}});
    }
}

constexpr drv_ops operations(drv_instance* (*attach)(const AttachRequest&))
{
    return {
        .attach = attach,
        .detach = kiss_detach,
        .send = kiss_send,
        .getparam = kiss_getparam,
        .setparam = kiss_setparam,
    };
}

} // namespace

const drv_ops kiss_ops = operations(kiss_attach<kiss, nullptr>);
const drv_ops smack_ops = operations(kiss_attach<smack, &kiss_crc16>);
const drv_ops rmnc_ops = operations(kiss_attach<rmnc, &kiss_flexnet_crc>);

} // namespace kelo
