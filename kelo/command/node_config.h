// The settings that NETROM.CFG keeps: router and transport parameters, alias, prompt and terminal call.
#pragma once

#include "command/parameters.h"
#include "runtime/callsign.h"

#include <cstdint>
#include <string>

namespace kelo {

constexpr size_t alias_length = 6;
constexpr size_t max_prompt_length = 39;

struct RouterParameters {
    uint8_t minBcas = 4;
    uint8_t minQual = 69;
    uint8_t obsInit = 6;
    uint8_t filter = 0;
    uint32_t broadca = 600;       // s
    std::string alias = "######"; // padded with blanks
    uint16_t rtt = 300;           // s
};

struct TransportParameters {
    uint8_t lifetim = 30;
    uint8_t window = 10;
    uint8_t retry = 3;
    uint32_t tack = 3000;       // ms
    uint32_t bsydelay = 180000; // ms
    uint32_t tfrack = 100000;   // ms
    uint32_t timeout = 7200000; // ms
    uint16_t paclen = 236;

    // How long a peer that stays busy is waited for once the node's side of its connection has ended.
    uint32_t busy_patience() const { return 3 * bsydelay; }
};

struct NodeConfig {
    RouterParameters router;
    TransportParameters transport;
    std::string prompt = "=>";
    ax25_addr terminal_call = ax25_aton("TERM");
};

extern NodeConfig node_config;

// Back to the built-in settings.
void node_config_reset();

// Reads NETROM.CFG; a value that is missing or out of range stays as it is. False when the file cannot be opened.
// After true, NetROM's own node entry has to be rebuilt.
bool cfg_load();

// Writes NETROM.CFG.
void cfg_save();

// Sets the alias, cut or padded with blanks to its six characters.
void set_node_alias(std::string_view alias);

// The commands `router param` and `param trans`. A change is saved.
void cmd_router_param(std::string_view arguments);
void cmd_param_trans(std::string_view arguments);

} // namespace kelo
