// What a device may send on a serial line. The first byte chooses the driver, and so the framing.

#include "port/attach.h"
#include "port/drivers/serial.h"
#include "port/hooks.h"
#include "port/port.h"
#include "tests/support/fresh_input.h"
#include "tests/support/processes.h"
#include "tests/support/pty.h"
#include "tests/support/require.h"

namespace kelo {
namespace {

using test::require;

constexpr const char* drivers[] = {"kiss 0/2",   "smack 2/2",   "rmnc 4/1",  "kjelo 5/1",
                                   "trkiss 6/2", "trsmack 8/2", "srpm 10/2", "slip"};
constexpr unsigned pool_size = 400;
constexpr unsigned most_queued = 3 * 40;
constexpr size_t block_size = 64;

// Every frame is sent back, which runs the encoders and the transmit queues as well.
void return_frame(buffer* frame)
{
    require(!port_is_free(frame->port));
    require(frame->length >= check_bytes_size && frame->length <= max_frame_size + check_bytes_size);
    port_send(frame->port, ByteView(frame->data).first(frame->length - check_bytes_size));
    freebuf(frame);
}

// Attaching is slow, so each driver keeps its line from one input to the next.
test::Pty lines[std::size(drivers)];

void attach_drivers()
{
    test::start_processes();
    buf_init(usual_reserve, pool_size);
    port_hooks.slip_input = [](ByteView datagram, std::string_view) { require(datagram.size() <= 2048); };
    for (size_t number = 0; number < std::size(drivers); ++number)
        cmd_attach(formatted("sdev%d %s 9600 %s", number, drivers[number], lines[number].path()));
    test::settle();
}

void fuzz(ByteReader input)
{
    if (buf_total() == 0)
        attach_drivers();

    const size_t number = input.u8() % std::size(drivers);
    auto& serial = static_cast<SerialInstance&>(*dev_find(formatted("sdev%d", number))->instance);
    while (!input.empty()) {
        serial.protocol.receive(serial, input.bytes(std::min(input.remaining(), block_size)));
        port_rxdrain(return_frame);
    }

    task_switch();
    lines[number].read();
    serial_flush(serial);
    require(buf_avail() >= pool_size - most_queued);
}

} // namespace
} // namespace kelo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kelo::test::fresh_input();
    kelo::fuzz(kelo::ByteReader({data, size}));
    return 0;
}
