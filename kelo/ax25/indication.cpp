#include "ax25/indication.h"

#include "ax25/link_table.h"
#include "runtime/format.h"
#include "runtime/process.h"

#include <utility>

namespace kelo {
namespace {

// In the order of Indication.
constexpr std::array<std::string_view, 10> link_messages = {
    "",
    "BUSY fm",
    "CONNECTED to",
    "DISCONNECTED fm",
    "LINK RESET fm",
    "LINK RESET to",
    "LINK FAILURE with",
    "CONNECT REQUEST fm",
    "FRAME REJECT fm",
    "FRAME REJECT to",
};

bool indications_owed;

void queue_indication(l2link& link, Indication code)
{
    buffer* buf = sgetbuf_quiet(0);
    if (!buf) {
        link.owed = code;
        indications_owed = true;
        return;
    }
    link.owed = Indication::none;
    indication_write(*buf, {code, link.path, digi_next(link.path), link.port, os_time()});
    buf->l2 = &link;
    qwrite(link.rx_queue, buf);
    proc_trigger(link.owner);
}

} // namespace

void indication_write(buffer& buf, const IndicationRecord& record)
{
    ByteWriter writer(buf.data);
    writer.bytes(ax25_addr_bytes(ax25_copy(record.path.dest)));
    writer.fill(1);
    writer.u32_le(record.time);
    writer.u8(record.port);
    writer.u8(record.path.digi_count * ax25_addr_size);
    for (const ax25_addr& digi : record.path.digi)
        writer.bytes(ax25_addr_bytes(digi));
    writer.bytes(ax25_addr_bytes(ax25_copy(record.path.source)));
    writer.bytes(ax25_addr_bytes(ax25_copy(record.first_hop)));
    buf.kind = static_cast<uint8_t>(record.code);
    buf.port = record.port;
}

IndicationRecord indication_read(const buffer& buf)
{
    IndicationRecord record{.code = indication_of(buf)};
    ByteReader reader(buf.data);
    record.path.dest = ax25_take_addr(reader);
    reader.skip(1);
    record.time = reader.u32_le();
    record.port = reader.u8();
    record.path.digi_count = std::min(reader.u8() / ax25_addr_size, ax25_max_digis);
    for (ax25_addr& digi : record.path.digi)
        digi = ax25_take_addr(reader);
    record.path.source = ax25_take_addr(reader);
    record.first_hop = ax25_take_addr(reader);
    return record;
}

Indication indication_of(const buffer& buf)
{
    return buf.is_indication() ? static_cast<Indication>(buf.kind) : Indication::none;
}

std::string indication_text(const IndicationRecord& record, int channel, bool with_port)
{
    const size_t index = static_cast<size_t>(record.code) - first_indication_kind;
    if (index == 0 || index >= link_messages.size())
        return {};
    std::string text = formatted("(%d) %s ", channel, link_messages[index]);
    if (with_port)
        text += formatted("%d:", record.port);
    text += ax25_ntoa(record.path.dest);
    if (record.path.digi_count > 0)
        text += " via";
    for (const ax25_addr& digi : record.path.digis())
        text += formatted(" %a", digi);
    return text;
}

void l2_indication(l2link& link, Indication code)
{
    link.stats = {.connect_time = os_time()};
    queue_indication(link, code);
}

void l2_pay_indications()
{
    if (buf_avail() == 0 || !std::exchange(indications_owed, false))
        return;
    for (l2link& link : l2_links()) {
        if (link.owed != Indication::none)
            queue_indication(link, link.owed);
    }
}

} // namespace kelo
