// The settings of a logical port, gathered from its driver and from layer 2, and the `port` command.
#pragma once

#include "command/parameters.h"

#include <array>

namespace kelo {

struct port_settings {
    uint32_t t3 = 0;
    uint32_t mode = 0;
    int32_t baud = 0;
    int32_t rxbaud = 0;
    int32_t calib = -1; // minutes of carrier to send; none when negative
    uint16_t txdelay = 0;
    uint16_t slot = 0;
    uint8_t window = 0;
    uint8_t retries = 0;
    uint8_t quality = 0;
    uint8_t duplex = 0;
    uint8_t persist = 0;
    uint8_t dbaud = 0;
    uint8_t reset = 0;
    uint8_t dama = 0;
    uint8_t acon = 0;
    uint8_t led = 0;
    std::string name;
};

// The current settings of a port that exists.
port_settings port_settings_get(int port);

// The parameter table over `settings`.
std::array<param_row, 18> port_settings_table(port_settings& settings);

// Stores those of the settings that belong to layer 2.
void port_settings_set_layer2(int port, const port_settings& settings);

// `port`: lists the ports, or lets the sysop see and change the settings of one.
void cmd_port(std::string_view arguments);

} // namespace kelo
