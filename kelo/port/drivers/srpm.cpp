#include "port/drivers/srpm.h"

#include "port/drivers/multiport.h"
#include "runtime/log.h"

namespace kelo {
namespace {

// The TNC answers a poll with the same command and the number of its ports.
constexpr std::uint8_t poll_command = 16;
constexpr std::uint32_t poll_interval_ms = 1000;
constexpr int frames_per_pass = 10;
constexpr size_t txproc_stack = 500;

struct SrpmInstance : MultiportInstance {
    using MultiportInstance::MultiportInstance;

    DriverProcess txproc;
    std::uint32_t trec = 0;  // polls not yet answered
    bool configured = false; // the TNC has answered once and got its settings
};

void srpm_txproc(SrpmInstance& srpm)
{
    std::uint32_t next_poll = msclock();
    while (!srpm.txproc.stopping()) {
        const std::uint32_t now = msclock();
        if (clock_reached(now, next_poll)) {
            kiss_param(srpm, all_ports, poll_command, 0);
            ++srpm.trec;
            next_poll = now + poll_interval_ms;
        }
        proc_wait_ms(next_poll - now);
        for (int count = 0; count < frames_per_pass; ++count)
            kiss_txnext(srpm);
    }
}

void take_poll_answer(SrpmInstance& srpm, ByteView payload)
{
    if (srpm.trec > 0)
        --srpm.trec;
    if (payload.empty())
        return;

    const bool first_answer = !std::exchange(srpm.configured, true);
    for (int subport = 0; subport < srpm.count(); ++subport) {
        if (subport >= payload.front())
            hwparam_set(srpm.ports[subport], PortParam::baud, unknown_baud);
        else if (first_answer)
            drv_reconfigure(srpm, subport);
    }
}

void take_frame(SrpmInstance& srpm, KissFrame frame)
{
    ByteReader fields(frame.bytes);
    const std::uint8_t port_byte = fields.u8();
    const std::uint8_t command = fields.u8();
    const int subport = multiport_subport(port_byte);
    const bool own_port = subport < srpm.count();
    if (command == poll_command && (own_port || port_byte == all_ports)) {
        take_poll_answer(srpm, fields.rest());
        return;
    }

    multiport_receive(srpm, frame);
    if (TncReport{command} == TncReport::reset && own_port && !fields.empty()) {
        const std::uint8_t version = fields.u8();
        netlog("Port %d SRP-Version %ld.%02ld", subport, version / 100, version % 100);
    }
}

void srpm_receive(SerialInstance& serial, ByteView input)
{
    auto& srpm = static_cast<SrpmInstance&>(serial);
    while (const auto frame = srpm.decoder.next(input))
        take_frame(srpm, *frame);
}

constexpr SerialProtocol protocol{.name = "SRPM", .receive = srpm_receive};

drv_instance* srpm_attach(const AttachRequest& request)
{
    auto* srpm = serial_attach<SrpmInstance>(request, protocol, &kiss_crc16);
    if (srpm)
        srpm->txproc.start<srpm_txproc>(protocol.name, txproc_stack, *srpm);
    return srpm;
}

void srpm_detach(drv_instance* instance)
{
    static_cast<SrpmInstance&>(*instance).txproc.stop();
    serial_detach<SrpmInstance>(instance);
}

bool srpm_send(drv_instance* instance, int subport, ByteView frame)
{
    if (!kiss_txqueue(instance, subport, frame))
        return false;
    static_cast<SrpmInstance&>(*instance).txproc.trigger();
    return true;
}

std::int32_t srpm_getparam(drv_instance* instance, int subport, PortParam id)
{
    const auto& srpm = static_cast<SrpmInstance&>(*instance);
    if (id != PortParam::status)
        return hwparam_get(srpm.ports[subport], id);
    multiport_print_status(srpm, formatted("        TREC:%5u.\n", srpm.trec));
    return 0;
}

// This TNC has three parameters more than others.
void srpm_setparam(drv_instance* instance, int subport, PortParam id, std::int32_t value)
{
    auto& srpm = static_cast<SrpmInstance&>(*instance);
    multiport_setparam(instance, subport, id, value);
    if (id == PortParam::led || id == PortParam::mode) {
        kiss_param(srpm, subport, static_cast<std::uint8_t>(id), value);
    } else if (id == PortParam::baud) {
        std::array<std::uint8_t, MultiportInstance::header_size + sizeof value> area;
        ByteWriter frame(area);
        frame.u8(subport);
        frame.u8(static_cast<std::uint8_t>(id));
        frame.u32_be(value);
        kiss_put(srpm, {frame.written()});
    }
}

} // namespace

const drv_ops srpm_ops{
    .attach = srpm_attach,
    .detach = srpm_detach,
    .send = srpm_send,
    .getparam = srpm_getparam,
    .setparam = srpm_setparam,
};

} // namespace kelo
