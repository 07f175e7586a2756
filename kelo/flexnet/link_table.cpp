#include "flexnet/link_table.h"

#include "ax25/link_table.h"
#include "os/clock.h"
#include "os/file.h"
#include "port/port.h"
#include "runtime/log.h"
#include "runtime/state_file.h"
#include "runtime/text.h"

namespace kelo {
namespace {

constexpr std::uint32_t maintenance_interval_ms = 180000;

constexpr std::string_view file_name = "FLEXNET.CFG";
constexpr std::size_t header_size = 8;
constexpr std::size_t record_size = 48;
constexpr std::size_t file_size = header_size + fl_max_links * record_size;
constexpr std::size_t alias_size = 6;
constexpr std::size_t unused_size = 7; // behind the alias
constexpr int highest_ssid = 15;

std::array<fl_link, fl_max_links> links;
std::uint8_t max_ssid = 0;

fl_link* find_link(auto matches)
{
    const auto found =
        std::ranges::find_if(links, [&](const fl_link& entry) { return entry.in_use() && matches(entry); });
    return found == links.end() ? nullptr : &*found;
}

fl_link read_record(ByteReader& reader)
{
    fl_link entry;
    entry.call = ax25_take_addr(reader);
    entry.policy.prefix = static_cast<char>(std::max<std::uint8_t>(reader.u8(), ' '));
    for (ax25_addr& digi : entry.via)
        digi = ax25_take_addr(reader);
    entry.high_ssid = std::clamp(reader.u8() - '0', 0, highest_ssid);
    entry.policy.flags = reader.u8();
    entry.port = reader.u8();
    reader.skip(1); // the index
    entry.local_flags = reader.u8();
    entry.alias = rtrim(reader.text(alias_size));
    reader.skip(unused_size);
    entry.policy.learned_penalty = reader.u32_le();
    entry.policy.own_penalty = reader.u32_le();
    return entry;
}

void write_record(ByteWriter& writer, const fl_link& entry)
{
    writer.bytes(ax25_addr_bytes(entry.call));
    writer.u8(entry.policy.prefix);
    for (const ax25_addr& digi : entry.via)
        writer.bytes(ax25_addr_bytes(digi));
    writer.u8('0' + entry.high_ssid);
    writer.u8(entry.policy.flags);
    writer.u8(entry.port);
    writer.u8(fl_index(entry));
    writer.u8(entry.local_flags);
    writer.text(entry.alias, alias_size, ' ');
    writer.fill(unused_size);
    writer.u32_le(entry.policy.learned_penalty);
    writer.u32_le(entry.policy.own_penalty);
}

void place(fl_link& slot, const fl_link& entry)
{
    slot = entry;
    fl_request_maintenance(slot);
}

} // namespace

std::span<fl_link, fl_max_links> fl_links()
{
    return links;
}

std::size_t fl_index(const fl_link& entry)
{
    return &entry - links.data();
}

std::uint8_t& fl_max_ssid()
{
    return max_ssid;
}

bool fdest_ismycall(const ax25_addr& call)
{
    const ax25_addr& own = l2_mycall();
    return ax25_cmpcall(call, own) && call.ssid() >= own.ssid() && call.ssid() <= max_ssid;
}

void fdest_ssidfix()
{
    max_ssid = std::clamp<int>(max_ssid, l2_mycall().ssid(), highest_ssid);
}

void fl_reset()
{
    links = {};
    max_ssid = 0;
}

void fl_load()
{
    fl_reset();
    const auto content = file_read(file_name, file_size);
    if (!content)
        return;

    // A file made for a table of another length differs by whole records.
    ByteReader reader(*content);
    const std::uint32_t stated_size = reader.u32_le();
    if (stated_size % record_size != header_size) {
        netlog("Format error in %s", file_name);
        return;
    }
    reader.skip(1);
    max_ssid = reader.u8();
    reader.skip(2);
    for (fl_link& slot : links) {
        const fl_link entry = read_record(reader);
        if (reader.ok() && entry.in_use() && entry.port < port_count)
            place(slot, entry);
    }
}

void fl_save()
{
    std::array<std::uint8_t, file_size> content{};
    ByteWriter writer(content);
    writer.u32_le(file_size);
    writer.fill(1);
    writer.u8(max_ssid);
    writer.fill(2);
    for (const fl_link& entry : links)
        write_record(writer, entry);
    state_save(file_name, content);
}

bool fl_enter(const fl_link& entry)
{
    const auto slot = std::ranges::find_if_not(links, &fl_link::in_use);
    if (slot == links.end())
        return false;
    place(*slot, entry);
    fl_save();
    return true;
}

fl_link* fl_find(const ax25_addr& call)
{
    return find_link([&](const fl_link& entry) { return ax25_cmp(entry.call, call); });
}

fl_link* fl_findport(int port, const ax25_addr& call)
{
    return find_link([&](const fl_link& entry) { return entry.port == port && ax25_cmp(entry.call, call); });
}

fl_link* fl_findbylink(const l2link& connection)
{
    return find_link([&](const fl_link& entry) { return entry.connection == &connection; });
}

bool fl_islocal(const ax25_addr& call)
{
    const fl_link* entry = fl_find(call);
    return entry && entry->is_local();
}

bool fl_ispartner(const ax25_addr& call, int port)
{
    const fl_link* entry = fl_findport(port, call);
    return entry && entry->is_partner();
}

bool fl_isproxy(const ax25_addr& call)
{
    const fl_link* entry = fl_find(call);
    return entry && (entry->local_flags & fl_link::proxy_local || fdest_ismycall(call));
}

bool fl_callmatch(const fl_link& entry, const ax25_addr& address)
{
    return ax25_cmpcall(entry.call, address) && address.ssid() >= entry.call.ssid() &&
           address.ssid() <= entry.last_ssid();
}

int fl_linktime(const fl_link& entry)
{
    if (entry.is_local())
        return flexnet_direct;
    if (!entry.connection)
        return flexnet_unreachable;
    return std::max<int>((entry.state.own_rtt_ms + entry.state.partner_rtt_ms + 100) / 200, 1);
}

void fl_stateinit(fl_link& entry)
{
    fl_linkstate& state = entry.state;
    state.init_sent = state.init_received = false;
    state.partner_limit = state.limit_sent = flexnet_unreachable;
    state.own_rtt_ms = state.partner_rtt_ms = unmeasured_rtt_ms;
    state.probe_outstanding = false;
}

bool fl_maintenance_due(const fl_link& entry)
{
    return msclock() - entry.state.maintenance_time > maintenance_interval_ms;
}

void fl_request_maintenance(fl_link& entry)
{
    entry.state.maintenance_time = msclock() - maintenance_interval_ms;
}

} // namespace kelo
