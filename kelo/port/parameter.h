// The parameters that the port layer and every driver agree on, and the record in which a driver keeps them.
#pragma once

#include <cstdint>

namespace kelo {

// The numbers below 16 are also those of the KISS and tunnel messages that carry them. A number that is not named here
// is ignored when set and reads as 0.
enum class PortParam {
    data = 0,      // one byte to or from the line; only the CU driver has it
    txdelay = 1,   // ms
    persist = 2,   // 0..255
    slot = 3,      // ms
    duplex = 5,    // 0 is half duplex
    dama = 6,      // the DAMA round that the port serves, 0 for none
    baud = 7,      // transmit rate; setting it sets the receive rate too
    calibrate = 8, // sends a carrier for so many ms; reads as -1
    dbaud = 9,
    led = 10,
    reset = 13, // anything but 0 resets the port's hardware
    mode = 15,
    rxbaud = 17,
    status = 32, // reading it prints the driver's status to the current user
    holds_frames = 33,
    dcd = 34,
    txlevel = 35, // frames of a DAMA port that the hardware has not yet reported as sent
    details = 40, // as status, for a driver that has more to show
};

// What a port without a rate answers for `baud` and `rxbaud`.
constexpr std::int32_t unknown_baud = -1;

// The settings and the reported state of one port of a driver instance.
struct port_hwparam {
    std::uint32_t baud = 1200;
    std::uint32_t rxbaud = 1200;
    std::uint32_t mode = 0;
    std::uint32_t txdelay = 220;
    std::uint32_t slot = 100;
    std::uint8_t persist = 255;
    std::uint8_t duplex = 0;
    std::uint8_t txcount = 0;
    std::uint8_t dbaud = 0;
    std::uint8_t dama = 0;
    std::uint8_t dcd = 0;
    std::uint8_t led = 0;
};

// Stores a setting, cut to the width of its field. Reported state and unknown parameters are ignored.
void hwparam_set(port_hwparam& record, PortParam id, std::int32_t value);

// Reads a parameter. A rate that is not above 0 reads as unknown_baud; `status` prints a dash.
std::int32_t hwparam_get(const port_hwparam& record, PortParam id);

// Counts a frame that was sent, if the port serves a DAMA round.
void hwparam_txcount(port_hwparam& record);

// Forgets the transmit level and the carrier, as the hardware does when it is reset.
void hwparam_reset(port_hwparam& record);

} // namespace kelo
