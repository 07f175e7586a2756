#include "ax25/tnc_config.h"

#include "ax25/call_list.h"
#include "ax25/heard_list.h"
#include "ax25/link_table.h"
#include "ax25/port_settings.h"
#include "os/directory.h"
#include "os/file.h"
#include "port/port.h"
#include "runtime/console.h"
#include "runtime/state_file.h"
#include "runtime/text.h"
#include "runtime/user.h"

// The file is little-endian: a header with the node's call and the TNC options, a record for each port, and one byte
// for the default port.

namespace kelo {
namespace {

constexpr size_t header_size = 132;
constexpr size_t port_record_size = 36;
constexpr std::array<uint32_t, 3> signature = {header_size, port_record_size, 1};
constexpr size_t max_file_size = header_size + UINT8_MAX * port_record_size + 1;

constexpr size_t gap_before_connect_text = 5;
constexpr size_t gap_before_port_values = 8;

constexpr uint16_t min_timeout = 10;
constexpr uint16_t max_timeout = 2880;

constexpr uint32_t flag_dbaud = 0x0002;
constexpr uint32_t flag_dama = 0x0004; // only the lowest bit of the round
constexpr uint32_t flag_acon = 0x0008;
constexpr uint32_t flags_constant = 0x0010;

struct ByteOption {
    uint8_t tnc_cfg::* field; // null for an unused byte
    uint8_t maximum;
};

// In the order of the header.
constexpr ByteOption byte_options[] = {
    {&tnc_cfg::low_power, 1},
    {&tnc_cfg::digipeating, 3},
    {&tnc_cfg::z, 255},
    {&tnc_cfg::bbs, 1},
    {&tnc_cfg::monitor_connected, 255},
    {&tnc_cfg::auto_linefeed, 1},
    {&tnc_cfg::connect_text_mode, 2},
    {&tnc_cfg::heard, 1},
    {&tnc_cfg::time_stamps, 255},
    {&tnc_cfg::max_channels, 255},
    {&tnc_cfg::ipoll, 128},
    {&tnc_cfg::slip, 1},
    {&tnc_cfg::monitor, 255},
    {&tnc_cfg::heard_count, 255},
    {&tnc_cfg::multi_port, 1},
    {&tnc_cfg::beep, 255},
    {nullptr, 0},
    {&tnc_cfg::ui_poll, 255},
    {&tnc_cfg::ptt, 1},
    {&tnc_cfg::echo_off, 1},
    {&tnc_cfg::dama_slave, 1},
    {&tnc_cfg::termcon, 1},
};

// A port's values as the file has them, in range or not.
struct StoredPort {
    uint32_t t3 = 0;
    uint32_t baud = 0;
    uint32_t txdelay = 0;
    uint32_t persist = 0;
    uint32_t slot = 0;
    uint32_t flags = 0;
    uint8_t window = 0;
    uint8_t retries = 0;
    uint8_t quality = 0;
    uint8_t duplex = 0;
};

struct StoredConfig {
    std::array<uint32_t, 3> signature{};
    bool header_complete = false;
    ax25_addr call;
    tnc_cfg options;
    std::vector<StoredPort> ports;
    std::optional<uint8_t> default_port;

    bool is_valid() const { return header_complete && signature == kelo::signature; }
};

// Starts from the current options, which stay where the file's are out of range.
tnc_cfg read_options(ByteReader& reader)
{
    tnc_cfg options = tnc_options;
    for (const auto& [field, maximum] : byte_options) {
        const uint8_t value = reader.u8();
        if (field && value <= maximum)
            options.*field = value;
    }
    const uint16_t timeout = reader.u16_le();
    if (timeout <= max_timeout)
        options.timeout = timeout < min_timeout ? tnc_cfg().timeout : timeout;
    reader.skip(gap_before_connect_text);
    const std::string_view text = reader.text(max_connect_text + 1);
    if (text.size() <= max_connect_text)
        options.connect_text = text;
    reader.skip(1);
    return options;
}

void write_options(ByteWriter& writer)
{
    for (const ByteOption& option : byte_options)
        writer.u8(option.field ? tnc_options.*option.field : 0);
    writer.u16_le(tnc_options.timeout);
    writer.fill(gap_before_connect_text);
    writer.text(tnc_options.connect_text, max_connect_text);
    writer.fill(2);
}

StoredPort read_port(ByteReader& reader)
{
    reader.skip(gap_before_port_values);
    return {reader.u32_le(), reader.u32_le(), reader.u32_le(), reader.u32_le(), reader.u32_le(),
            reader.u32_le(), reader.u8(),     reader.u8(),     reader.u8(),     reader.u8()};
}

void write_port(ByteWriter& writer, const StoredPort& port)
{
    writer.fill(gap_before_port_values);
    for (const uint32_t value : {port.t3, port.baud, port.txdelay, port.persist, port.slot, port.flags})
        writer.u32_le(value);
    writer.bytes(std::array{port.window, port.retries, port.quality, port.duplex});
}

std::optional<StoredConfig> read_config()
{
    const auto content = file_read(defcfg_name, max_file_size);
    if (!content)
        return std::nullopt;
    ByteReader reader(*content);
    StoredConfig config;
    for (uint32_t& word : config.signature)
        word = reader.u32_le();
    config.call = ax25_copy(ax25_take_addr(reader));
    const size_t ports = reader.u8();
    config.options = read_options(reader);
    config.header_complete = reader.ok();

    while (config.ports.size() < ports && reader.remaining() >= port_record_size)
        config.ports.push_back(read_port(reader));
    if (config.ports.size() == ports && !reader.empty())
        config.default_port = reader.u8();
    return config;
}

void apply_options(const StoredConfig& config)
{
    l2_unproto().local() = config.call;
    tnc_options = config.options;
    tnc_options.heard_count = std::min<size_t>(tnc_options.heard_count, mh_capacity());
    tnc_options.max_channels = std::min<size_t>(tnc_options.max_channels, l2_links().size() - 1);
    mh_enable(tnc_options.heard != 0);
}

void apply_port(int port, const StoredPort& stored)
{
    port_settings settings = port_settings_get(port);
    const auto table = port_settings_table(settings);
    const std::pair<std::string_view, uint32_t> values[] = {
        {"t3", stored.t3},     {"baud", stored.baud},     {"txdelay", stored.txdelay}, {"persist", stored.persist},
        {"slot", stored.slot}, {"window", stored.window}, {"retries", stored.retries}, {"quality", stored.quality},
    };
    for (const auto& [name, value] : values)
        param_store(*param_find(table, name), value);
    settings.acon = (stored.flags & flag_acon) != 0;

    port_baud(port, settings.baud);
    port_txdelay(port, settings.txdelay);
    port_persist(port, settings.persist);
    port_slot(port, settings.slot);
    port_duplex(port, stored.duplex);
    port_dbaud(port, (stored.flags & flag_dbaud) != 0);
    port_dama(port, (stored.flags & flag_dama) != 0);
    port_settings_set_layer2(port, settings);
}

StoredPort driver_values(const port_settings& settings, ChannelAccess access)
{
    return {
        .baud = static_cast<uint32_t>(settings.baud),
        .txdelay = settings.txdelay,
        .persist = access.persist,
        .slot = settings.slot,
        .flags = (settings.dbaud != 0 ? flag_dbaud : 0) | (settings.dama % 2 != 0 ? flag_dama : 0),
        .duplex = access.duplex,
    };
}

// `kept` is what the file holds for a free port, whose null driver would only answer with values of its own.
StoredPort port_to_store(int port, const StoredPort* kept)
{
    const port_settings settings = port_settings_get(port);
    StoredPort stored = kept ? *kept : driver_values(settings, port_own_access(port));
    stored.t3 = settings.t3;
    stored.window = settings.window;
    stored.retries = settings.retries;
    stored.quality = settings.quality;
    stored.flags = (stored.flags & (flag_dbaud | flag_dama)) | (settings.acon ? flag_acon : 0) | flags_constant;
    return stored;
}

void load_call_lists()
{
    calllist_load(monitor_list, monitor_list_file);
    calllist_load(digipeat_list, digipeat_list_file);
    calllist_load(connect_list, connect_list_file);
}

} // namespace

ConfigLoad defcfg_load()
{
    load_call_lists();
    const std::optional<StoredConfig> config = read_config();
    if (!config)
        return ConfigLoad::missing;
    if (!config->is_valid()) {
        const auto& words = config->signature;
        cprintf("File format error %x %x %x in %s. Start again!\n", words[0], words[1], words[2], defcfg_name);
        file_remove(defcfg_name);
        return ConfigLoad::bad_header;
    }
    apply_options(*config);
    for (int port = 0; port < std::min<int>(config->ports.size(), port_count); ++port)
        apply_port(port, config->ports[port]);
    if (config->default_port.value_or(port_count) < port_count)
        l2_unproto().default_port = *config->default_port;
    return ConfigLoad::loaded;
}

bool defcfg_save()
{
    const std::optional<StoredConfig> former = read_config();
    const int former_ports = former && former->is_valid() ? former->ports.size() : 0;

    std::array<uint8_t, header_size + port_count * port_record_size + 1> content;
    ByteWriter writer(content);
    for (const uint32_t word : signature)
        writer.u32_le(word);
    writer.bytes(ax25_addr_bytes(ax25_copy(l2_mycall())));
    writer.u8(port_count);
    write_options(writer);
    for (int port = 0; port < port_count; ++port) {
        const bool keep = port_is_free(port) && port < former_ports;
        write_port(writer, port_to_store(port, keep ? &former->ports[port] : nullptr));
    }
    writer.u8(l2_unproto().default_port);
    return state_save(defcfg_name, content);
}

void cmd_param_tnc(std::string_view arguments)
{
    const param_row table[] = {
        {"bbs", &tnc_options.bbs, 0, 1, "Bulletin Board System"},
        {"ds", &tnc_options.dama_slave, 0, 1, "allow DAMA slave mode"},
        {"h", &tnc_options.heard, 0, 1, "heard list"},
        {"ipoll", &tnc_options.ipoll, 0, 128, "max. length of ipoll frame"},
        {"r", &tnc_options.digipeating, 0, 3, "digipeating"},
        {"termcon", &tnc_options.termcon, 0, 1, "Allow terminal connects"},
        {"timeout", &tnc_options.timeout, min_timeout, max_timeout, "User inactivity timeout [min]"},
        {"u", &tnc_options.connect_text_mode, 0, 1, "TNC connect text"},
    };
    if (!param_cmd(arguments, table))
        return;
    mh_enable(tnc_options.heard != 0);
    defcfg_save();
}

void cmd_my_defport(std::string_view arguments)
{
    uint8_t& default_port = l2_unproto().default_port;
    const auto port = static_cast<uint8_t>(leading_number(arguments));
    if (skipwhite(arguments).empty())
        user_printf("%d\r", default_port);
    else if (port < port_count)
        default_port = port;
}

void tnc_options_reset()
{
    tnc_options = {};
}

} // namespace kelo
