#include "command/node_config.h"

#include "os/file.h"
#include "runtime/bytes.h"
#include "runtime/log.h"
#include "runtime/state_file.h"

#include <array>

namespace kelo {

NodeConfig node_config;

namespace {

// Little-endian: the router block and the transport block, each behind its size, then the prompt and the terminal call.
constexpr std::string_view file_name = "NETROM.CFG";
constexpr size_t file_size = 99;
constexpr uint32_t router_block_size = 20;
constexpr uint32_t transport_block_size = 24;
constexpr size_t alias_field_size = 8;
constexpr size_t prompt_field_size = max_prompt_length + 1;

std::array<param_row, 6> rows_of(RouterParameters& router)
{
    return {{
        {"broadca", &router.broadca, 300, 3000, "broadcast interval [s]"},
        {"filter", &router.filter, 0, 1, "filter blank alias"},
        {"minBcas", &router.minBcas, 1, 12, "min obs-count for broadcast"},
        {"minQual", &router.minQual, 0, 255, "min quality for broadcast"},
        {"obsInit", &router.obsInit, 1, 12, "initial obs-count value"},
        {"rtt", &router.rtt, 10, 3000, "RTT measurement interval [s]"},
    }};
}

std::array<param_row, 8> rows_of(TransportParameters& transport)
{
    return {{
        {"bsydelay", &transport.bsydelay, 1000, 2000000, "[ms] Partner busy delay timer"},
        {"lifetim", &transport.lifetim, 10, 200, "Packet lifetime [hops]"},
        {"paclen", &transport.paclen, 64, 236, "Packet length"},
        {"retry", &transport.retry, 1, 5, "Transport retries"},
        {"tack", &transport.tack, 1000, 2000000, "[ms] Frame acknowledge delay timer"},
        {"tfrack", &transport.tfrack, 1000, 2000000, "[ms] Transport retry timer"},
        {"timeout", &transport.timeout, 1000, 9000000, "[ms] No activity timeout"},
        {"window", &transport.window, 2, 15, "Window size"},
    }};
}

// Takes over those of the stored values that are within their ranges.
template <class Parameters>
void adopt(Parameters& current, Parameters stored)
{
    const auto to = rows_of(current);
    const auto from = rows_of(stored);
    for (size_t row = 0; row < to.size(); ++row)
        param_store(to[row], param_get(from[row]));
}

void read_router(ByteReader block)
{
    const RouterParameters stored{.minBcas = block.u8(),
                                  .minQual = block.u8(),
                                  .obsInit = block.u8(),
                                  .filter = block.u8(),
                                  .broadca = block.u32_le(),
                                  .alias = std::string(block.text(alias_field_size)),
                                  .rtt = block.u16_le()};
    adopt(node_config.router, stored);
    set_node_alias(stored.alias);
}

void read_transport(ByteReader block)
{
    TransportParameters stored;
    stored.lifetim = block.u8();
    stored.window = block.u8();
    stored.retry = block.u8();
    block.skip(1);
    stored.tack = block.u32_le();
    stored.bsydelay = block.u32_le();
    stored.tfrack = block.u32_le();
    stored.timeout = block.u32_le();
    stored.paclen = block.u16_le();
    adopt(node_config.transport, stored);
}

// False, and nothing is read, when the block has another size or is cut short.
bool read_block(ByteReader& file, uint32_t size, void (*read)(ByteReader block))
{
    if (file.u32_le() != size || file.remaining() < size)
        return false;
    read(ByteReader(file.bytes(size)));
    return true;
}

void read_prompt_and_call(ByteReader& file)
{
    const std::string_view prompt = file.text(prompt_field_size);
    if (file.ok())
        node_config.prompt = prompt.substr(0, max_prompt_length);
    const ByteView call = file.bytes(ax25_addr_size);
    if (file.ok())
        node_config.terminal_call = ax25_read_addr(call.first<ax25_addr_size>());
}

void write_router(ByteWriter& file, const RouterParameters& router)
{
    file.u32_le(router_block_size);
    file.u8(router.minBcas);
    file.u8(router.minQual);
    file.u8(router.obsInit);
    file.u8(router.filter);
    file.u32_le(router.broadca);
    file.text(router.alias, alias_field_size);
    file.u16_le(router.rtt);
    file.fill(2);
}

void write_transport(ByteWriter& file, const TransportParameters& transport)
{
    file.u32_le(transport_block_size);
    file.u8(transport.lifetim);
    file.u8(transport.window);
    file.u8(transport.retry);
    file.fill(1);
    file.u32_le(transport.tack);
    file.u32_le(transport.bsydelay);
    file.u32_le(transport.tfrack);
    file.u32_le(transport.timeout);
    file.u16_le(transport.paclen);
    file.fill(2);
}

} // namespace

bool cfg_load()
{
    const auto content = file_read(file_name, file_size);
    if (!content) {
        netlog("Error opening file %s\r", file_name);
        return false;
    }
    ByteReader file(*content);
    if (read_block(file, router_block_size, read_router) && read_block(file, transport_block_size, read_transport))
        read_prompt_and_call(file);
    else
        netlog("Format error in '%s'", file_name);
    return true;
}

void cfg_save()
{
    std::array<uint8_t, file_size> content;
    ByteWriter file(content);
    write_router(file, node_config.router);
    write_transport(file, node_config.transport);
    file.text(node_config.prompt.substr(0, max_prompt_length), prompt_field_size);
    file.bytes(ax25_addr_bytes(node_config.terminal_call));
    state_save(file_name, content, "Error writing file %s\r");
}

void set_node_alias(std::string_view alias)
{
    node_config.router.alias = alias;
    node_config.router.alias.resize(alias_length, ' ');
}

void cmd_router_param(std::string_view arguments)
{
    if (param_cmd(arguments, rows_of(node_config.router)))
        cfg_save();
}

void cmd_param_trans(std::string_view arguments)
{
    if (param_cmd(arguments, rows_of(node_config.transport)))
        cfg_save();
}

void node_config_reset()
{
    node_config = {};
}

} // namespace kelo
