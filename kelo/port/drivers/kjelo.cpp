#include "port/drivers/kjelo.h"

#include "port/drivers/serial.h"
#include "runtime/log.h"

#include <numeric>

namespace kelo {
namespace {

// A frame is STX, its bytes with DLE ahead of these three, ETX, and the unescaped sum of its bytes.
constexpr std::uint8_t stx = 0x02;
constexpr std::uint8_t etx = 0x03;
constexpr std::uint8_t dle = 0x10;

bool needs_escape(std::uint8_t byte)
{
    return byte == stx || byte == etx || byte == dle;
}

std::uint8_t sum_of(ByteView frame)
{
    return std::accumulate(frame.begin(), frame.end(), 0U);
}

class KjeloDecoder {
public:
    // True when `byte` completes a good frame. Faults are logged.
    bool take(std::uint8_t byte)
    {
        switch (std::exchange(expecting_, Expecting::start)) {
        case Expecting::start:
            start_on(byte);
            break;
        case Expecting::data:
            take_data(byte);
            break;
        case Expecting::escaped:
            take_escaped(byte);
            break;
        case Expecting::sum:
            return take_sum(byte);
        }
        return false;
    }

    ByteView frame() const { return ByteView(frame_).first(size_); }

private:
    enum class Expecting { start, data, escaped, sum };

    void start_on(std::uint8_t byte)
    {
        if (byte != stx)
            return;
        size_ = 0;
        expecting_ = Expecting::data;
    }

    void take_data(std::uint8_t byte)
    {
        if (byte == stx) {
            netlog("received STX in frame at pos %d.", size_);
            start_on(byte);
        } else if (byte == etx) {
            expecting_ = Expecting::sum;
        } else if (byte == dle) {
            expecting_ = Expecting::escaped;
        } else {
            store(byte);
        }
    }

    void take_escaped(std::uint8_t byte)
    {
        if (needs_escape(byte))
            store(byte);
        else
            netlog("Format error: DLE %x", byte);
    }

    bool take_sum(std::uint8_t byte)
    {
        if (byte == sum_of(frame()))
            return true;
        netlog("Checksum wrong. Calc: %x, received: %x.", sum_of(frame()), byte);
        start_on(byte);
        return false;
    }

    void store(std::uint8_t byte)
    {
        if (size_ == frame_.size()) {
            netlog("Frame too long: %d byte", size_);
            return;
        }
        frame_[size_++] = byte;
        expecting_ = Expecting::data;
    }

    std::array<std::uint8_t, max_frame_size> frame_{};
    size_t size_ = 0;
    Expecting expecting_ = Expecting::start;
};

struct KjeloInstance : SerialInstance {
    using SerialInstance::SerialInstance;

    KjeloDecoder decoder;
};

void kjelo_receive(SerialInstance& serial, ByteView input)
{
    auto& kjelo = static_cast<KjeloInstance&>(serial);
    for (const std::uint8_t byte : input) {
        if (!kjelo.decoder.take(byte))
            continue;
        if (buffer* buf = kjelo.rxproc.await_buffer(usual_reserve))
            drv_deliver(kjelo, 0, kjelo.decoder.frame(), buf);
    }
}

constexpr SerialProtocol protocol{.name = "KJELO", .receive = kjelo_receive};

bool kjelo_send(drv_instance* instance, int, ByteView frame)
{
    return serial_send(static_cast<KjeloInstance&>(*instance), [frame](auto& line) {
        line.push_back(stx);
        for (const std::uint8_t byte : frame) {
            if (needs_escape(byte))
                line.push_back(dle);
            line.push_back(byte);
        }
        line.push_back(etx);
        line.push_back(sum_of(frame));
    });
}

std::int32_t kjelo_getparam(drv_instance* instance, int subport, PortParam id)
{
    if (id != PortParam::status)
        return hwparam_get(instance->ports[subport], id);
    user_print(serial_status(static_cast<KjeloInstance&>(*instance)) + "\n");
    return 0;
}

} // namespace

const drv_ops kjelo_ops{
    .attach = [](const AttachRequest& request) -> drv_instance* {
        return serial_attach<KjeloInstance>(request, protocol);
    },
    .detach = serial_detach<KjeloInstance>,
    .send = kjelo_send,
    .getparam = kjelo_getparam,
    .setparam = drv_store_param,
};

} // namespace kelo
