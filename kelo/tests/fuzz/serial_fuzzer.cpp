// What a device may send on a serial line. The first byte chooses the driver, and so the framing.

#include "port/attach.h"
#include "port/drivers/serial.h"
#include "port/hooks.h"
#include "port/port.h"
#include "tests/support/processes.h"
#include "tests/support/pty.h"

namespace kelo {
namespace {

constexpr const char* drivers[] = {"kiss 0/2",   "smack 0/2",   "rmnc 0/1", "kjelo 0/1",
                                   "trkiss 0/2", "trsmack 0/2", "srpm 0/2", "slip"};
constexpr unsigned pool_size = 200;
constexpr size_t block_size = 64;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Every frame is sent back, which runs the encoders and the transmit queues as well.
void return_frame(buffer* frame)
{
    require(!port_is_free(frame->port));
    require(frame->length >= check_bytes_size && frame->length <= max_frame_size + check_bytes_size);
    port_send(frame->port, ByteView(frame->data).first(frame->length - check_bytes_size));
    freebuf(frame);
}

void fuzz(ByteReader input)
{
    static test::Pty line;
    if (buf_total() == 0) {
        test::start_processes();
        buf_init(usual_reserve, pool_size);
        port_hooks.slip_input = [](ByteView datagram, std::string_view) { require(datagram.size() <= 2048); };
    }

    cmd_attach(formatted("sdev0 %s 9600 %s", drivers[input.u8() % std::size(drivers)], line.path()));
    task_switch();
    auto& serial = static_cast<SerialInstance&>(*dev_find("sdev0")->instance);
    while (!input.empty()) {
        serial.protocol.receive(serial, input.bytes(std::min(input.remaining(), block_size)));
        port_rxdrain(return_frame);
    }

    test::spawn("HURRY", [] { test::advance_clock(1000); });
    cmd_detach("sdev0");
    line.read();
    require(buf_avail() == pool_size);
}

} // namespace
} // namespace kelo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kelo::fuzz(kelo::ByteReader({data, size}));
    return 0;
}
