#include "port/drivers/serial.h"

#include "os/error.h"
#include "runtime/descriptor_io.h"
#include "runtime/log.h"
#include "runtime/text.h"

namespace kelo {
namespace {

constexpr std::int32_t lowest_baud = 1000;
constexpr std::int32_t highest_baud = 460'800;
constexpr std::int32_t fallback_baud = 19'200;
constexpr size_t rxproc_stack = 1000;

// Layer 2 gets a turn after each block, so a burst of short frames does not take the pool down to its reserve.
constexpr size_t read_block_size = 512;

// A few windows of full frames, on top of what the system buffers.
constexpr size_t unsent_limit = 8192;
constexpr std::uint32_t write_retry_ms = 10;

bool open_line(SerialLine& line, std::string_view path, std::int32_t baud)
{
    if (!serial_speed_supported(baud))
        user_printf("%ld Baud not supported\n", baud);
    else if (!line.open(path))
        user_printf("open: %s: %s\n", path, os_error_text());
    else if (!line.make_raw(baud))
        user_printf("ioctl: %s: %s\n", path, os_error_text());
    else
        return true;
    return false;
}

void kiss_rxproc(SerialInstance& serial)
{
    serial.protocol.start(serial);
    std::array<std::uint8_t, read_block_size> block;
    while (!serial.rxproc.stopping()) {
        if (!os_waitread(serial.line.fd()))
            continue;
        const size_t count = os_read(serial.line.fd(), block, serial.rxproc.stopping());
        serial.protocol.receive(serial, ByteView(block).first(count));
    }
}

} // namespace

bool serial_open(SerialInstance& serial, std::string_view options)
{
    serial.baud = leading_number(nexttok(options));
    if (serial.baud < lowest_baud || serial.baud > highest_baud)
        serial.baud = fallback_baud;
    if (!open_line(serial.line, nexttok(options), serial.baud)) {
        user_printf("Device could not be initialized for %ld baud\n", serial.baud);
        return false;
    }

    user_printf("%s driver: %ld Baud\n", serial.protocol.name, serial.baud);
    timer_init<serial_flush>(serial.retry_timer, serial);
    serial.rxproc.start<kiss_rxproc>(serial.protocol.name, rxproc_stack, serial);
    return true;
}

void serial_close(SerialInstance& serial)
{
    serial.rxproc.stop();
    timer_stop(serial.retry_timer);
}

bool serial_congested(const SerialInstance& serial)
{
    return serial.unsent.size() >= unsent_limit;
}

bool serial_flush(SerialInstance& serial)
{
    if (serial.unsent.empty())
        return true;

    const IoResult result = write_some(serial.line.fd(), serial.unsent);
    if (result.status == IoStatus::failed) {
        netlog("write = %d error: %d %s", -1, os_errno(), os_error_text());
        serial.unsent.clear();
        return false;
    }
    serial.unsent.erase(serial.unsent.begin(), serial.unsent.begin() + static_cast<std::ptrdiff_t>(result.count));
    if (!serial.unsent.empty())
        timer_start(serial.retry_timer, write_retry_ms);
    return true;
}

bool serial_write(SerialInstance& serial, ByteView bytes)
{
    return serial_send(serial, [bytes](auto& line) { line.insert(line.end(), bytes.begin(), bytes.end()); });
}

std::string serial_status(const SerialInstance& serial)
{
    return formatted("%s Driver: %ld Baud\n", serial.protocol.name, serial.baud);
}

} // namespace kelo
