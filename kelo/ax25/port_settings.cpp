#include "ax25/port_settings.h"

#include "ax25/port_record.h"
#include "ax25/tnc_config.h"
#include "port/port_argument.h"
#include "runtime/text.h"
#include "runtime/user.h"

namespace kelo {
namespace {

constexpr int32_t max_baud = 100000000;
constexpr int32_t ms_per_minute = 60000;

// External transmit and receive clock, the modem's coding, and two further bits of the hardware.
std::string mode_flags(uint32_t mode)
{
    constexpr std::array<std::string_view, 8> codings = {"", "0", "1", "m", "z", "", "", "l"};
    const auto flag = [mode](uint32_t bit, std::string_view letter) { return (mode & bit) != 0 ? letter : ""; };
    return formatted("%s%s%s%s%s", flag(0x20, "t"), flag(0x40, "r"), codings[(mode & 0x1C) >> 2], flag(0x02, "c"),
                     flag(0x01, "a"));
}

void list_ports()
{
    user_printf("po name            interface        baud    txd per w dup dam duo con   bit/s\r\r");
    for (int port = 0; port < port_count; ++port) {
        const port_settings settings = port_settings_get(port);
        if (settings.baud <= 0 || !port_allowed(port))
            continue;
        const l2_portrec& record = *l2_port(port);
        user_printf("%2d %-15.15s%-15.15s%7ld%-4.4s%3d%4d %d%4d%4d%4d%4d%8lu\r", port, settings.name, port_text(port),
                    settings.baud, mode_flags(settings.mode), settings.txdelay, settings.persist, settings.window,
                    settings.duplex, settings.dama, settings.dbaud, record.links, record.bit_rate);
    }
    user_printf("\r");
}

void apply(int port, const port_settings& settings)
{
    port_mode(port, static_cast<int32_t>(settings.mode));
    // A new transmit rate becomes the receive rate too; an unchanged one leaves that alone.
    port_rxbaud(port, settings.rxbaud);
    port_baud(port, settings.baud);
    port_duplex(port, settings.duplex);
    port_dbaud(port, settings.dbaud);
    port_dama(port, settings.dama);
    port_txdelay(port, settings.txdelay);
    port_slot(port, settings.slot);
    port_persist(port, settings.persist);
    port_led(port, settings.led);
    port_settings_set_layer2(port, settings);
    if (settings.calib >= 0)
        port_calib(port, settings.calib * ms_per_minute);
    if (settings.reset != 0)
        port_reset(port);
}

} // namespace

port_settings port_settings_get(int port)
{
    const l2_portrec& record = *l2_port(port);
    return {
        .t3 = record.t3,
        .mode = static_cast<uint32_t>(port_mode(port)),
        .baud = port_baud(port),
        .rxbaud = port_rxbaud(port),
        .txdelay = static_cast<uint16_t>(port_txdelay(port)),
        .slot = static_cast<uint16_t>(port_slot(port)),
        .window = record.window,
        .retries = record.retries,
        .quality = record.quality,
        .duplex = static_cast<uint8_t>(port_duplex(port)),
        .persist = static_cast<uint8_t>(port_persist(port)),
        .dbaud = static_cast<uint8_t>(port_dbaud(port)),
        .dama = static_cast<uint8_t>(port_dama(port)),
        .acon = record.acon,
        .led = static_cast<uint8_t>(port_led(port)),
        .name = record.name,
    };
}

std::array<param_row, 18> port_settings_table(port_settings& settings)
{
    return {{
        {"acon", &settings.acon, 0, 1, "automatic connect of NetROM nodes"},
        {"baud", &settings.baud, 300, max_baud, "Tx baud rate"},
        {"calib", &settings.calib, 0, 60, "Calibrate [min]"},
        {"dama", &settings.dama, 0, 4, "DAMA"},
        {"dbaud", &settings.dbaud, 0, 1, "Duo baud"},
        {"duplex", &settings.duplex, 0, 255, "Duplex"},
        {"led", &settings.led, 0, 255, "Hardware specific led bits", true},
        {"mode", &settings.mode, 0, INT32_MAX, "Hardware specific mode bits", true},
        {"name", &settings.name, 0, max_port_name, "Port name"},
        {"persist", &settings.persist, 10, 255, "Persistence"},
        {"quality", &settings.quality, 0, 255, "Quality"},
        {"reset", &settings.reset, 0, 1, "Reset port"},
        {"retries", &settings.retries, 5, 255, "Retries"},
        {"rxbaud", &settings.rxbaud, 300, max_baud, "Rx baud rate"},
        {"slot", &settings.slot, 1, 60000, "slottime"},
        {"t3", &settings.t3, 30000, 600000, "link activity timer [ms]"},
        {"txdelay", &settings.txdelay, 0, 60000, "TxDelay"},
        {"window", &settings.window, 1, max_window, "L2 Window size"},
    }};
}

void port_settings_set_layer2(int port, const port_settings& settings)
{
    l2_portrec& record = *l2_port(port);
    record.acon = settings.acon;
    record.quality = settings.quality;
    record.window = settings.window;
    record.retries = settings.retries;
    record.t3 = settings.t3;
    record.name = settings.name;
}

// A change prints nothing, so no other process runs between reading the settings and writing them back.
void cmd_port(std::string_view arguments)
{
    const std::string_view word = nexttok(arguments);
    if (word.empty() || !user_is_sysop()) {
        list_ports();
        return;
    }
    const std::optional<int> port = checked_port(leading_number(word));
    if (!port)
        return;
    port_settings settings = port_settings_get(*port);
    if (!param_cmd(skipwhite(arguments), port_settings_table(settings)))
        return;
    apply(*port, settings);
    defcfg_save();
}

} // namespace kelo
