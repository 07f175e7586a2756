#include "port/drivers/multiport.h"

namespace kelo {
namespace {

constexpr unsigned txqueue_limit = 40;
constexpr unsigned txqueue_reserve = 65;

// The TNCs carry only the low byte of the header's checksum over into that of the frame.
std::uint8_t checksum_seed(std::uint8_t port_byte)
{
    return kiss_crc16.run(port_byte, std::array{kiss_data});
}

buffer* txqueue_buffer(MultiportInstance& dev)
{
    if (dev.txqueue.count < txqueue_limit)
        return sgetbuf(txqueue_reserve);
    ++dev.overrun;
    return qread(dev.txqueue);
}

bool is_about_a_port(TncReport report)
{
    using enum TncReport;
    return report == data || report == baud || report == carrier || report == reset || report == sent;
}

void kiss_rxcmd(MultiportInstance& dev, std::uint8_t port_byte, TncReport report, KissFrame payload)
{
    const int subport = multiport_subport(port_byte);
    port_hwparam& port = dev.ports[subport];
    ByteReader value(payload.bytes);
    switch (report) {
    case TncReport::data:
        kiss_rxframe(dev, subport, payload, port_byte & kiss_crc16.flag ? &kiss_crc16 : nullptr,
                     checksum_seed(port_byte));
        break;
    case TncReport::baud:
        if (const std::uint32_t baud = value.u32_be(); value.ok())
            port.baud = port.rxbaud = baud;
        break;
    case TncReport::carrier:
        if (!value.empty())
            port.dcd = value.u8();
        break;
    case TncReport::reset:
        dev.resetport = dev.first + subport;
        dev.resettime = os_time();
        drv_reconfigure(dev, subport);
        break;
    case TncReport::sent:
        port.txcount = 0;
        break;
    }
}

} // namespace

int multiport_subport(std::uint8_t port_byte)
{
    return port_byte & ~kiss_crc16.flag;
}

bool kiss_txqueue(drv_instance* instance, int subport, ByteView frame)
{
    auto& dev = static_cast<MultiportInstance&>(*instance);
    buffer* waiting = txqueue_buffer(dev);
    if (!waiting) {
        ++dev.nobuf;
        return false;
    }
    ByteWriter copy(waiting->data);
    copy.bytes(frame);
    waiting->length = copy.size();
    waiting->port = subport;
    qwrite(dev.txqueue, waiting);
    hwparam_txcount(dev.ports[subport]);
    return true;
}

void kiss_txnext(MultiportInstance& dev)
{
    const OwnedBuffer frame(qread(dev.txqueue));
    if (!frame)
        return;
    const std::uint8_t port_byte = frame->port | dev.crcflag();
    kiss_put_data(dev, frame->port, std::array{port_byte, kiss_data}, checksum_seed(port_byte),
                  ByteView(frame->data).first(frame->length));
}

void kiss_param(MultiportInstance& dev, std::uint8_t port_byte, std::uint8_t command, std::uint8_t value)
{
    kiss_put(dev, {std::array{port_byte, command, value}});
}

void multiport_setparam(drv_instance* instance, int subport, PortParam id, std::int32_t value)
{
    auto& dev = static_cast<MultiportInstance&>(*instance);
    if (const auto byte = kiss_store_param(dev, subport, id, value))
        kiss_param(dev, subport, static_cast<std::uint8_t>(id), *byte);
}

void multiport_receive(MultiportInstance& dev, KissFrame frame)
{
    const std::uint8_t port_byte = frame.bytes.front();
    const std::uint8_t subport = multiport_subport(port_byte);
    if ((port_byte != all_ports && !kiss_has_subport(dev, subport)) || frame.bytes.size() < dev.header_size)
        return;

    const TncReport report{frame.bytes[1]};
    if (!is_about_a_port(report)) {
        if (const ByteView reply = dev.downloads.serve(frame.after(1).bytes); !reply.empty())
            kiss_put(dev, {std::array{subport}, reply});
    } else if (kiss_has_subport(dev, subport)) {
        kiss_rxcmd(dev, port_byte, report, frame.after(dev.header_size));
    }
}

void multiport_print_status(const MultiportInstance& dev, const std::string& own_line)
{
    const std::string last_reset =
        dev.resettime ? formatted("        Reset Port %d (%lt).\n", dev.resetport, dev.resettime) : "";
    user_print(serial_status(dev) + own_line + kiss_checksum_status(dev) + last_reset + "\n");
}

} // namespace kelo
