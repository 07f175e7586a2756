#include "port/drivers/kiss_device.h"

#include "runtime/log.h"

namespace kelo {
namespace {

constexpr unsigned receive_reserve = 10;

// Both count the check bytes, as a received buffer's length does.
constexpr size_t shortest_length = 15;
constexpr size_t longest_length = max_frame_size + check_bytes_size;

} // namespace

bool kiss_put(kiss_dev& dev, std::initializer_list<ByteView> pieces)
{
    return serial_send(dev, [pieces](auto& line) {
        line.push_back(kiss_fend);
        for (const ByteView piece : pieces)
            kiss_stuff(line, piece);
        line.push_back(kiss_fend);
    });
}

bool kiss_put_data(kiss_dev& dev, int subport, ByteView header, std::uint8_t seed, ByteView frame)
{
    std::array<std::uint8_t, check_bytes_size> area;
    ByteWriter trailer(area);
    if (dev.checksum)
        trailer.u16_le(dev.checksum->run(seed, frame));
    if (!kiss_put(dev, {header, frame, trailer.written()}))
        return false;
    hwparam_txcount(dev.ports[subport]);
    return true;
}

bool kiss_has_subport(const kiss_dev& dev, int subport)
{
    if (subport < dev.count())
        return true;
    netlog("port number %d > %d frame ignored", subport, dev.count() - 1);
    return false;
}

void kiss_rxframe(kiss_dev& dev, int subport, KissFrame frame, const KissChecksum* checksum, std::uint8_t seed)
{
    const int port = dev.first + subport;
    if (checksum && (frame.cut || checksum->run(seed, frame.bytes) != checksum->good)) {
        ++dev.crcerrors;
        dev.errtime = os_time();
        netlog("Port %d: CRC error", port);
        return;
    }
    ++(checksum ? dev.crcframes : dev.kissframes);

    const size_t length = frame.bytes.size() + (checksum ? 0 : check_bytes_size);
    if (length < shortest_length || length > longest_length)
        netlog("Port %d: Length of data (%d) wrong", port, length);
    else if (buffer* buf = dev.rxproc.await_buffer(receive_reserve))
        drv_deliver(dev, subport, frame.bytes.first(length - check_bytes_size), buf);
}

std::optional<std::uint8_t> kiss_store_param(kiss_dev& dev, int subport, PortParam id, std::int32_t value)
{
    hwparam_set(dev.ports[subport], id, value);
    if (id == PortParam::reset && value != 0)
        hwparam_reset(dev.ports[subport]);
    return kiss_parameter_value(id, value);
}

std::string kiss_checksum_status(const kiss_dev& dev)
{
    if (!dev.checksum)
        return {};
    return formatted("        CRC err:%2u (%lt). RxFrames KISS/CRC %ld/%ld\n", dev.crcerrors, dev.errtime,
                     dev.kissframes, dev.crcframes);
}

} // namespace kelo
