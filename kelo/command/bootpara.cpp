#include "command/bootpara.h"

#include "command/parameters.h"
#include "os/error.h"
#include "os/file.h"
#include "os/resources.h"
#include "runtime/buffer.h"
#include "runtime/bytes.h"
#include "runtime/state_file.h"
#include "runtime/user.h"

#include <algorithm>
#include <array>

namespace kelo {
namespace {

constexpr std::string_view file_name = "BOOTPARA.CFG";

// The file is its own size and then these fields, all 16 bits and little-endian.
constexpr std::array stored_fields{&bootpara::nodes, &bootpara::destin, &bootpara::buffer, &bootpara::users,
                                   &bootpara::l2sap, &bootpara::l4sap,  &bootpara::term,   &bootpara::heard};
constexpr std::uint16_t file_size = (1 + stored_fields.size()) * sizeof(std::uint16_t);

constexpr bootpara small_set{200, 16, 200, 30, 20, 20, 4, 50};
constexpr bootpara medium_set{300, 700, 300, 80, 120, 40, 4, 100};
constexpr bootpara large_set{400, 1000, 2000, 250, 500, 200, 4, 400};

// Bytes for one of each.
constexpr std::uint32_t node_weight = 224;
constexpr std::uint32_t destination_weight = 48;
constexpr std::uint32_t user_weight = 1356;
constexpr std::uint32_t link_weight = 280;
constexpr std::uint32_t circuit_weight = 204;
constexpr std::uint32_t heard_weight = 16;
constexpr std::uint32_t handle_weight = 8;

bootpara in_use = small_set;
bootpara next_start = small_set;

auto rows_of(bootpara& sizes)
{
    return std::to_array<param_row>({
        {"buffer", &sizes.buffer, 100, 4000, "max. number of memory buffers"},
        {"destin", &sizes.destin, 16, 4000, "max. number of FlexNet destinations"},
        {"heard", &sizes.heard, 1, 1000, "max. number of heard calls"},
        {"l2sap", &sizes.l2sap, 10, 4000, "max. number of L2 connects"},
        {"l4sap", &sizes.l4sap, 10, 250, "max. number of L4 connects"},
        {"nodes", &sizes.nodes, 16, 4000, "max. number of nodes"},
        {"term", &sizes.term, 1, 250, "max. number of terminal channels"},
        {"users", &sizes.users, 10, 4000, "max. number of users"},
    });
}

bool is_in_range(const param_row& row)
{
    return param_get(row) >= row.minimum && param_get(row) <= row.maximum;
}

std::optional<bootpara> read_sizes()
{
    const auto content = file_read(file_name, file_size);
    if (!content || content->size() != file_size)
        return std::nullopt;
    ByteReader reader(*content);
    if (reader.u16_le() != file_size)
        return std::nullopt;
    bootpara sizes{};
    for (const auto field : stored_fields)
        sizes.*field = reader.u16_le();
    if (!std::ranges::all_of(rows_of(sizes), is_in_range))
        return std::nullopt;
    return sizes;
}

bool write_sizes(const bootpara& sizes)
{
    std::array<std::uint8_t, file_size> content{};
    ByteWriter writer(content);
    writer.u16_le(file_size);
    for (const auto field : stored_fields)
        writer.u16_le(sizes.*field);
    return state_save(file_name, content);
}

} // namespace

std::uint32_t bootpara_fit(const bootpara& sizes)
{
    return sizes.nodes * node_weight + sizes.destin * destination_weight + sizes.buffer * nominal_buffer_size +
           sizes.users * user_weight + sizes.l2sap * link_weight + sizes.l4sap * circuit_weight +
           sizes.heard * heard_weight + (sizes.term + sizes.connection_handles()) * handle_weight;
}

bootpara bootpara_defaults(std::uint32_t free_memory)
{
    for (const bootpara& sizes : {large_set, medium_set})
        if (bootpara_fit(sizes) < free_memory)
            return sizes;
    return small_set;
}

const bootpara& bootpara_load()
{
    in_use = read_sizes().value_or(bootpara_defaults(freemem()));
    next_start = in_use;
    return in_use;
}

void bootpara_reset()
{
    in_use = next_start = small_set;
}

const bootpara& bootpara_in_use()
{
    return in_use;
}

void bootpara_cmd(std::string_view arguments)
{
    if (param_cmd(arguments, rows_of(next_start)))
        write_sizes(next_start);
    if (arguments.empty())
        user_printf("requires abt. %ld KBytes\r\r", bootpara_fit(next_start) / 1024);
}

} // namespace kelo
