// The TNC options, and the file that keeps them together with the node's call and the settings of every port.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelo {

constexpr std::string_view defcfg_name = "NET002.CFG";
constexpr size_t max_connect_text = 81;

// The comments name the commands that set the options.
struct tnc_cfg {
    uint8_t low_power = 0;         // #lpm
    uint8_t digipeating = 1;       // R: 0 off, 1 routed, 2 across ports, 3 on the same port
    uint8_t z = 0;                 // only shown
    uint8_t bbs = 1;               // param tnc bbs
    uint8_t monitor_connected = 0; // M C: monitor on a connected channel too
    uint8_t auto_linefeed = 1;     // A
    uint8_t connect_text_mode = 0; // U
    uint8_t heard = 1;             // param tnc h
    uint8_t time_stamps = 0;       // K: 1 on link messages, 2 on monitored frames too
    uint8_t max_channels = 0;      // Y
    uint8_t ipoll = 0;             // @I: the longest information that is sent again as a poll
    uint8_t slip = 0;              // #slip
    uint8_t monitor = 0;           // M: frame classes
    uint8_t heard_count = 0;       // only shown
    uint8_t multi_port = 0;        // #mpm
    uint8_t beep = 0;              // only shown
    uint8_t ui_poll = 0;           // UI frames carry the poll bit
    uint8_t ptt = 1;               // X
    uint8_t echo_off = 0;          // E
    uint8_t dama_slave = 0;        // param tnc ds
    uint8_t termcon = 1;           // param tnc termcon
    uint16_t timeout = 120;        // param tnc timeout, in minutes
    std::string connect_text;      // U
};

inline tnc_cfg tnc_options;

// Back to the built-in settings.
void tnc_options_reset();

enum class ConfigLoad {
    loaded,
    missing,
    bad_header, // reported on the terminal, and the file deleted
};

// Applies the file and loads the three call lists. A value out of its range keeps the current one.
ConfigLoad defcfg_load();

// Writes the file. A free port keeps the driver settings that the file holds for it. False when it cannot be written.
bool defcfg_save();

// `param tnc`.
void cmd_param_tnc(std::string_view arguments);

// `my defport`; the caller saves.
void cmd_my_defport(std::string_view arguments);

} // namespace kelo
