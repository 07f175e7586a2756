#include "terminal/tnc_commands.h"

#include "ax25/tnc_config.h"
#include "command/interpreter.h"
#include "command/node_exit.h"
#include "command/system_info.h"
#include "os/directory.h"
#include "runtime/sorting.h"
#include "runtime/text.h"
#include "runtime/user.h"
#include "terminal/answers.h"
#include "terminal/channel_commands.h"
#include "terminal/option_commands.h"

#include <algorithm>

namespace kelo {
namespace {

constexpr size_t max_words = 11;

// Host programs count in small buffers, of which one of ours makes seven.
constexpr unsigned host_buffers_per_buffer = 7;

// The first character of the help text: the command changes a stored setting.
constexpr char saved_mark = '+';

struct tnccmd_row {
    std::string_view name;
    void (*handler)(const TncRequest& request);
    std::string_view help;
};

// Host programs set these at every start and expect to read them back, but the ports have settings of their own.
struct UnusedSettings {
    int32_t window = 3;
    int32_t t2 = 2000;
    int32_t t3 = 180'000;
    int32_t persistence = 64;
    int32_t frack = 4000;
    int32_t heard_mode = 1;
    int32_t retries = 10;
    int32_t txdelay = 250;
    int32_t slot_time = 100;
    int32_t duplex = 0;
    int32_t flow_control = 0;
};

UnusedSettings unused_settings;

template <int32_t UnusedSettings::* setting, int32_t minimum, int32_t maximum>
void unused(const TncRequest& request)
{
    if (const auto value = tnc_num(unused_settings.*setting, minimum, maximum, request.first_word()))
        unused_settings.*setting = *value;
}

template <uint8_t tnc_cfg::* setting, uint8_t maximum>
void option(const TncRequest& request)
{
    if (const auto value = tnc_num(tnc_options.*setting, 0, maximum, request.first_word()))
        tnc_options.*setting = static_cast<uint8_t>(*value);
}

// Its output goes to the monitor feed, like that of any process without a user.
void run_node_command(std::string_view name, const TncRequest& request)
{
    tnc_ok();
    cmdtab_exec(command_hooks.node_commands, name, trim(request.text));
}

void router(const TncRequest& request)
{
    run_node_command("router", request);
}

void parameters(const TncRequest& request)
{
    run_node_command("param", request);
}

void version(const TncRequest&)
{
    tnc_reply(formatted("VELOXA %d", sysinfo().firmware.hundredths));
}

void free_buffers(const TncRequest& request)
{
    tnc_show(buf_avail() * host_buffers_per_buffer, request.first_word());
}

void to_kiss(const TncRequest&)
{
    tnc_ok();
    node_exit("tokiss -");
}

void nothing(const TncRequest&)
{
    tnc_ok();
}

void switch_mode(const TncRequest& request)
{
    const auto current = static_cast<int32_t>(term_state.hostmode);
    if (const auto mode = tnc_num(current, 0, static_cast<int32_t>(HostMode::announcing), request.first_word()))
        term_state.hostmode = static_cast<HostMode>(*mode);
}

void forget_settings(const TncRequest&)
{
    file_remove(defcfg_name);
}

void quit(const TncRequest&)
{
    tnc_ok();
    term_state.hostmode = HostMode::off;
    term_state.running = false;
}

void help(const TncRequest&);

constexpr tnccmd_row commands[] = {
    {"#al", tnc_alias, "+set alias name"},
    {"#baud", tnc_baud, "-shows modem baudrate for actual port"},
    {"#c", tnc_connect_list, "-connect accept list"},
    {"#db", tnc_duo_baud, "+0..1 duo baud"},
    {"#help", help, "-shows this info"},
    {"#lpm", option<&tnc_cfg::low_power, 1>, "+0..1 low power mode"},
    {"#mpm", option<&tnc_cfg::multi_port, 1>, "+0..1 multi port message format"},
    {"#port", tnc_default_port, "+1..2 switches to modem port"},
    {"#r", router, "-NetROM Router"},
    {"#slip", option<&tnc_cfg::slip, 1>, "-Serial Line IP"},
    {"#t", parameters, "-Transport Layer Params"},
    {"#ver", version, "-shows tnc software version"},
    {"@B", free_buffers, "-shows free buffers"},
    {"@D", unused<&UnusedSettings::duplex, 0, 255>, "+0..1 fullduplex"},
    {"@I", option<&tnc_cfg::ipoll, 128>, "+0..128 I-polls"},
    {"@K", to_kiss, "-switches to KISS mode"},
    {"@S", tnc_link_state, "-shows channel status"},
    {"@SLIP", option<&tnc_cfg::slip, 1>, "@Serial Line IP"},
    {"@T2", unused<&UnusedSettings::t2, 0, 30'000>, "+sets T2 timer [ms]"},
    {"@T3", unused<&UnusedSettings::t3, 0, 300'000>, "+sets T3 timer [ms]"},
    {"@V", nothing, "-dummy-command"},
    {"A", option<&tnc_cfg::auto_linefeed, 1>, "+0..1 Autolinefeed"},
    {"B", tnc_dama_slave, "-shows DAMA activity"},
    {"C", tnc_connect, "-connect ..."},
    {"D", tnc_disconnect, "-disconnect ..."},
    {"E", tnc_echo, "@0..1 echo off/on"},
    {"F", unused<&UnusedSettings::frack, 1, 30'000>, "+sets FRACK timer [ms]"},
    {"G", tnc_fetch, "-only for hostmode"},
    {"H", unused<&UnusedSettings::heard_mode, 0, 5>, "+enables/disables/clears/ heardlist"},
    {"I", tnc_mycall, "+sets call"},
    {"JHOST", switch_mode, "-0..2 jumps to term/hostmode/veloxa hostmode"},
    {"K", tnc_time, "+sets/shows date and time"},
    {"L", tnc_link_status, "-shows link status"},
    {"M", tnc_monitor, "+monitor parameters"},
    {"N", unused<&UnusedSettings::retries, 0, 255>, "+retry counter"},
    {"O", unused<&UnusedSettings::window, 0, 7>, "+transmit window size"},
    {"P", unused<&UnusedSettings::persistence, 1, 255>, "+persistence"},
    {"QRES", forget_settings, "-parameter and tnc reset"},
    {"QUIT", quit, "-quits this program"},
    {"R", tnc_digipeat, "+0..2 digipeat off/on/crossdigi"},
    {"S", tnc_switch_channel, "-switches to other channel"},
    {"T", unused<&UnusedSettings::txdelay, 0, 30'000>, "+txdelay [ms]"},
    {"U", tnc_connect_text, "+sets/shows/enables connect message"},
    {"V", version, "-shows tnc software version"},
    {"W", unused<&UnusedSettings::slot_time, 0, 30'000>, "+slottime [ms]"},
    {"X", option<&tnc_cfg::ptt, 1>, "+disables/enables PTT"},
    {"Y", tnc_max_channels, "+max. number of channels"},
    {"Z", unused<&UnusedSettings::flow_control, 0, 255>, "+xon/xoff flow control"},
};
static_assert(std::ranges::is_sorted(commands, {}, &tnccmd_row::name));

void help(const TncRequest&)
{
    tnc_ok();
    user_printf("%-8s : %s\n", "command", "description\n");
    for (const tnccmd_row& row : commands)
        user_printf("%-8s : %s\n", row.name, row.help.substr(1));
}

} // namespace

void tnc_cmd(term_channel& channel, std::string_view line)
{
    line = skipwhite(line.substr(0, line.find('\0')));
    if (line.empty()) {
        tnc_ok();
        return;
    }
    // Halving meets @SLIP before @S, which begins it.
    const tnccmd_row* command = bsearch_cmp(line, commands, [](const tnccmd_row& row, std::string_view text) {
        return strnicmp(row.name, text, row.name.size());
    });
    if (!command) {
        tnc_error(TncError::invalid_command, line);
        return;
    }
    const std::string_view rest = line.substr(command->name.size());
    command->handler({channel, rest, argwords(rest, max_words)});
    if (command->help.front() == saved_mark && !defcfg_save())
        tnc_unsaved(defcfg_name);
}

void tnc_commands_reset()
{
    unused_settings = {};
}

} // namespace kelo
