#include "convers/host_table.h"

#include "convers/permlink.h"
#include "os/file.h"
#include "runtime/state_file.h"

namespace kelo {
namespace {

constexpr std::string_view file_name = "CVSHOST.CFG";
constexpr std::size_t name_size = 9;
constexpr std::size_t max_link_name = 7;
constexpr std::size_t via_size = ax25_max_digis * ax25_addr_size + 1;
constexpr std::size_t entry_size = name_size + 1 + ax25_addr_size + via_size;
constexpr std::size_t file_size = cvs_max_links * entry_size;

void read_entry(ByteReader entry)
{
    const std::string_view name = entry.text(name_size).substr(0, max_link_name);
    LinkPath path{.port = entry.u8(), .call = ax25_take_addr(entry)};
    while (path.via.size() < ax25_max_digis) {
        const ax25_addr digi = ax25_take_addr(entry);
        if (!digi.is_set())
            break;
        path.via.push_back(digi);
    }
    if (!name.empty())
        permlink_add(name, path);
}

void write_entry(ByteWriter& file, std::string_view name, const LinkPath& path)
{
    file.text(name, name_size);
    file.u8(path.port);
    file.bytes(ax25_addr_bytes(path.call));
    for (const ax25_addr& digi : path.via)
        file.bytes(ax25_addr_bytes(digi));
    file.fill(via_size - path.via.size() * ax25_addr_size);
}

} // namespace

void hostcfg_load()
{
    const auto content = file_read(file_name, file_size);
    if (!content)
        return;
    for (ByteReader file(*content); !file.empty();)
        read_entry(ByteReader(file.bytes(entry_size)));
}

bool hostcfg_store()
{
    std::vector<std::uint8_t> content(file_size);
    ByteWriter file(content);
    for (const cvs_permlink* link : permlinks())
        write_entry(file, link->name, link->path);
    while (file.room() != 0)
        write_entry(file, "", {.port = 0, .call = {.ssid_byte = ssid_reserved}});
    return state_save(file_name, content);
}

} // namespace kelo
