#include "netrom/broadcast_list.h"

#include "command/subcommand.h"
#include "netrom/nodes_broadcast.h"
#include "netrom/quality.h"
#include "os/file.h"
#include "port/port.h"
#include "port/port_argument.h"
#include "runtime/log.h"
#include "runtime/state_file.h"
#include "runtime/text.h"
#include "runtime/user.h"

namespace kelo {
namespace {

constexpr std::string_view list_file = "BROADCAS.CFG";
constexpr size_t max_records = 20;

// A record of the file is its key and the quality.
using Key = std::array<uint8_t, 1 + (1 + ax25_max_digis) * ax25_addr_size>;
constexpr size_t record_size = sizeof(Key) + 1;

std::vector<nr_bcdest> records;

Key key_of(const nr_bcdest& record)
{
    Key key{};
    ByteWriter writer(key);
    writer.u8(record.port);
    writer.bytes(ax25_addr_bytes(record.path.dest));
    for (const ax25_addr& digi : record.path.digis())
        writer.bytes(ax25_addr_bytes(digi));
    return key;
}

nr_bcdest read_record(ByteView bytes)
{
    ByteReader reader(bytes);
    nr_bcdest record{.port = reader.u8(), .quality = bytes.back()};
    record.path.dest = ax25_copy(ax25_take_addr(reader));
    for (ax25_addr digi = ax25_take_addr(reader); digi.is_set(); digi = ax25_take_addr(reader))
        record.path.add_digi(ax25_copy(digi));
    return record;
}

void save()
{
    std::vector<uint8_t> content(records.size() * record_size);
    ByteWriter writer(content);
    for (const nr_bcdest& record : records) {
        writer.bytes(key_of(record));
        writer.u8(record.quality);
    }
    state_save(list_file, content, "Error writing to file %s");
}

void insert(const nr_bcdest& record)
{
    const Key key = key_of(record);
    const auto place = std::ranges::lower_bound(records, key, {}, key_of);
    if (records.size() < max_records && (place == records.end() || key_of(*place) != key))
        records.insert(place, record);
}

// Reads "port:call [digipeater...] [- quality]", and tells the user what is wrong with it.
std::optional<nr_bcdest> parse_record(std::string_view text)
{
    nr_bcdest record;
    const auto port = parse_port_station(record.path.dest, text);
    if (!port)
        return std::nullopt;
    record.port = *port;
    for (std::string_view word = nexttok(text); !word.empty() && word != "-"; word = nexttok(text))
        record.path.add_digi(ax25_aton(word));
    record.quality = std::clamp<int32_t>(leading_number(text), 0, best_quality);
    return record;
}

void bc_list(std::string_view = {})
{
    std::string text = "sending Broadcasts to\n\n";
    for (const nr_bcdest& record : records) {
        text += formatted("%2d %a", record.port, record.path.dest);
        for (const ax25_addr& digi : record.path.digis())
            text += formatted(" %a", digi);
        text += record.quality != 0 ? formatted(" - %d fix\n", record.quality) : "\n";
    }
    user_print(text);
}

void bc_add(std::string_view arguments)
{
    const std::optional<nr_bcdest> record = parse_record(arguments);
    if (!record)
        return;
    insert(*record);
    save();
    bc_list();
}

void bc_delete(std::string_view arguments)
{
    const std::optional<nr_bcdest> record = parse_record(arguments);
    if (!record)
        return;
    std::erase_if(records, [key = key_of(*record)](const nr_bcdest& listed) { return key_of(listed) == key; });
    save();
    bc_list();
}

constexpr auto bc_commands = std::to_array<subcmd_row>({
    {"add", bc_add, "add broadcast"},
    {"delete", bc_delete, "delete broadcast"},
    {"list", bc_list, "list broadcasts"},
    {"send", [](std::string_view) { force_broadcast(); }, "send broadcast"},
});

} // namespace

const std::vector<nr_bcdest>& broadcast_list()
{
    return records;
}

void bcdest_reset()
{
    records.clear();
}

void bcdest_load()
{
    bcdest_reset();
    const auto content = file_read(list_file, max_records * record_size);
    if (!content) {
        netlog("Error opening %s file", list_file);
        return;
    }
    for (ByteReader reader(*content); reader.remaining() >= record_size;) {
        const nr_bcdest record = read_record(reader.bytes(record_size));
        if (record.port < port_count)
            insert(record);
    }
}

const nr_bcdest* bcdest_find(int port, const ax25_addr& station)
{
    const auto found = std::ranges::find_if(
        records, [&](const nr_bcdest& record) { return record.port == port && ax25_cmp(record.path.dest, station); });
    return found == records.end() ? nullptr : &*found;
}

void cmd_router_bc(std::string_view arguments)
{
    subcmd_exec(bc_commands, arguments);
}

} // namespace kelo
