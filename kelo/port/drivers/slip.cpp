#include "port/drivers/slip.h"

#include "port/device.h"
#include "port/drivers/kiss_framing.h"
#include "port/drivers/null.h"
#include "port/drivers/serial.h"
#include "port/hooks.h"

namespace kelo {
namespace {

constexpr size_t shortest_datagram = 2;
constexpr size_t longest_datagram = 2048;
constexpr std::uint32_t start_delay_ms = 1000;

struct SlipInstance : SerialInstance {
    using SerialInstance::SerialInstance;

    // A peer need not send a frame end ahead of its first datagram.
    KissDecoder decoder{longest_datagram, true};
};

void slip_receive(SerialInstance& serial, ByteView input)
{
    auto& slip = static_cast<SlipInstance&>(serial);
    while (const auto datagram = slip.decoder.next(input)) {
        const std::string_view device = dev_byinstance(&slip);
        if (!datagram->cut && datagram->bytes.size() >= shortest_datagram && !device.empty())
            port_hooks.slip_input(datagram->bytes, device);
    }
}

constexpr SerialProtocol protocol{
    .name = "SLIP",
    .start = [](SerialInstance& serial) { serial.rxproc.pause(start_delay_ms); },
    .receive = slip_receive,
};

std::int32_t slip_getparam(drv_instance* instance, int subport, PortParam id)
{
    if (id != PortParam::status)
        return null_getparam(instance, subport, id);
    user_print(serial_status(static_cast<SlipInstance&>(*instance)));
    return 0;
}

} // namespace

void kiss_slipsend(drv_instance* instance, buffer* chain)
{
    serial_send(static_cast<SlipInstance&>(*instance), [chain](auto& line) {
        line.push_back(kiss_fend);
        for (const buffer* segment = chain; segment; segment = segment->next_segment)
            kiss_stuff(line, segment->info());
        line.push_back(kiss_fend);
    });
    buf_discard(chain);
}

const drv_ops slip_ops{
    .attach = [](const AttachRequest& request) -> drv_instance* {
        return serial_attach<SlipInstance>(request, protocol);
    },
    .detach = serial_detach<SlipInstance>,
    .send = null_send,
    .getparam = slip_getparam,
    .setparam = null_setparam,
};

} // namespace kelo
