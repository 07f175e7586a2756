#include "services/syslog.h"

#include "runtime/log.h"
#include "runtime/process.h"
#include "services/sockets.h"

namespace kelo {
namespace {

constexpr uint16_t syslog_port = 514;
constexpr size_t max_text_length = 231;

void show(const UdpDatagram& datagram)
{
    if (datagram.data.empty())
        return;
    std::ranges::replace_if(datagram.data, [](uint8_t byte) { return byte < ' ' || byte > '~'; }, '.');
    netlog("%j: %s", datagram.sender.address, text_of(datagram.data));
}

} // namespace

int32_t syslogd(Arguments)
{
    const UdpPort port(syslog_port);
    if (!port)
        return 0;
    std::array<uint8_t, max_text_length> area;
    for (proc_current()->stop = false; !proc_current()->stop && !proc_ending();) {
        if (const auto datagram = port.poll(area))
            show(*datagram);
        else
            proc_await();
    }
    return 0;
}

} // namespace kelo
