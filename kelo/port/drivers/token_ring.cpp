#include "port/drivers/token_ring.h"

#include "os/clock.h"
#include "port/drivers/multiport.h"
#include "runtime/log.h"

namespace kelo {
namespace {

constexpr std::uint8_t token_command = 0x06;
constexpr std::uint32_t token_lost_ms = 5000;
constexpr std::uint32_t tokens_per_measurement = 1002;

struct TokenRing : MultiportInstance {
    using MultiportInstance::MultiportInstance;
    ~TokenRing() { timer_stop(tokentimer); }

    timer_entry tokentimer;      // runs while the token is out
    std::uint32_t trec = 0;      // tokens lost
    std::uint32_t tokenrate = 0; // per second
    std::uint32_t tokens_counted = 0;
    std::uint32_t counting_since = 0;
};

void kiss_token(TokenRing& ring)
{
    kiss_put(ring, {std::array{all_ports, token_command}});
    timer_start(ring.tokentimer, token_lost_ms);
}

void kiss_tokenlost(TokenRing& ring)
{
    kiss_token(ring);
    ring.errtime = os_time();
    netlog("%u tokens lost", ++ring.trec);
}

void count_token(TokenRing& ring)
{
    if (++ring.tokens_counted < tokens_per_measurement)
        return;
    const std::uint32_t now = msclock();
    const std::uint32_t elapsed_ms = std::max(now - std::exchange(ring.counting_since, now), 1U);
    ring.tokenrate = std::exchange(ring.tokens_counted, 0) * ms_per_second / elapsed_ms;
}

// `rest` follows the port byte that only the token has.
void take_token(TokenRing& ring, ByteView rest)
{
    if (rest.empty() || rest[0] != token_command) {
        netlog("FEND FF %02X error", rest.empty() ? kiss_fend : rest[0]);
    } else if (rest.size() > 1) {
        netlog("FEND FF 06 %02X error", rest[1]);
    } else {
        kiss_txnext(ring);
        kiss_token(ring);
        count_token(ring);
    }
}

void ring_start(SerialInstance& serial)
{
    auto& ring = static_cast<TokenRing&>(serial);
    timer_init<kiss_tokenlost>(ring.tokentimer, ring);
    ring.counting_since = msclock();
    kiss_token(ring);
}

void ring_receive(SerialInstance& serial, ByteView input)
{
    auto& ring = static_cast<TokenRing&>(serial);
    while (const auto frame = ring.decoder.next(input)) {
        if (frame->bytes.front() == all_ports)
            take_token(ring, frame->after(1).bytes);
        else
            multiport_receive(ring, *frame);
    }
}

constexpr SerialProtocol trkiss{"TRKISS", ring_start, ring_receive};
constexpr SerialProtocol trsmack{"TRSMACK", ring_start, ring_receive};

template <const SerialProtocol& protocol, const KissChecksum* checksum>
drv_instance* ring_attach(const AttachRequest& request)
{
    return serial_attach<TokenRing>(request, protocol, checksum);
}

std::int32_t ring_getparam(drv_instance* instance, int subport, PortParam id)
{
    const auto& ring = static_cast<TokenRing&>(*instance);
    if (id != PortParam::status)
        return hwparam_get(ring.ports[subport], id);
    multiport_print_status(ring, formatted("        %u Tokens/s TREC: %u (%lt). Overrun: %u. NoBuf: %u.\n",
                                           ring.tokenrate, ring.trec, ring.errtime, ring.overrun, ring.nobuf));
    return 0;
}

constexpr drv_ops operations(drv_instance* (*attach)(const AttachRequest&))
{
    return {
        .attach = attach,
        .detach = serial_detach<TokenRing>,
        .send = kiss_txqueue,
        .getparam = ring_getparam,
        .setparam = multiport_setparam,
    };
}

} // namespace

const drv_ops trkiss_ops = operations(ring_attach<trkiss, nullptr>);
const drv_ops trsmack_ops = operations(ring_attach<trsmack, &kiss_crc16>);

} // namespace kelo
