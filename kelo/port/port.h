// The node's logical ports. Each is served by one sub-port of a driver instance, or is free and served by the null
// driver. A port number out of range reads as a free port and takes no settings.
#pragma once

#include "port/driver.h"

namespace kelo {

constexpr int port_count = 24;

// Frees every port and empties the receive queue. Called once, before any driver is attached.
void port_init();

// Lets a driver's sub-port serve `port`. `text` is what the port listing shows for it.
void port_bind(int port, const drv_ops& ops, drv_instance* instance, int subport, std::string_view text = {});

// Gives the port back to the null driver, and ends its part in DAMA.
void port_unbind(int port);

// Whether no driver serves the port.
bool port_is_free(int port);

// The instance that serves the port; null for a free one.
const drv_instance* port_instance(int port);

// Sub-port, device and driver, as `attach` noted them.
const char* port_text(int port);

// The queue into which the drivers of all logical ports put what they receive.
bufqueue& port_rxqueue();

// Hands every received frame to `handler`, which owns it from then on.
void port_rxdrain(void (*handler)(buffer* frame));

// Sends a frame, from its address field to its last information byte, or passes it to the DAMA round that holds the
// port. False when it was not taken. A frame for a port number out of range is logged and counts as sent.
bool port_send(int port, ByteView frame);

// Not 0 while the port's driver still holds the frame that starts at `frame`.
PendingToken port_pending(int port, const std::uint8_t* frame);

// Withdraws a pending frame from the port's driver.
void port_spare(int port, PendingToken token);

// Asks the port's driver for a parameter.
std::int32_t port_getparam(int port, PortParam id);

// Sets a parameter. Unless `force` is given, a value that the driver has already does not reach the hardware.
void port_setparam(int port, PortParam id, bool force, std::int32_t value);

// As a value for the functions below: change nothing. Any negative value does the same.
constexpr std::int32_t only_read = -1;

// Sets a parameter, unforced, and returns what the driver has then.
std::int32_t port_getset(int port, PortParam id, std::int32_t value);

std::int32_t port_txdelay(int port, std::int32_t value = only_read);
std::int32_t port_persist(int port, std::int32_t value = only_read);
std::int32_t port_slot(int port, std::int32_t value = only_read);
std::int32_t port_duplex(int port, std::int32_t value = only_read);
std::int32_t port_dbaud(int port, std::int32_t value = only_read);
std::int32_t port_led(int port, std::int32_t value = only_read);
std::int32_t port_mode(int port, std::int32_t value = only_read);

// The transmit rate: above 0, or unknown_baud. A new one becomes the receive rate as well.
std::int32_t port_baud(int port, std::int32_t value = only_read);

// The receive rate: above 0, or unknown_baud.
std::int32_t port_rxbaud(int port, std::int32_t value = only_read);

// The DAMA round that the port serves, 0 for none. Joining a round saves the persistence and sets it to 255; leaving
// restores it.
std::int32_t port_dama(int port, std::int32_t round = only_read);

// Whether the port follows another station's DAMA master. It then sends at once, in full duplex with persistence 255.
// Entering that mode is refused, with the result 0, while the node's options forbid it.
std::int32_t port_damaslave(int port, std::int32_t flag = only_read);

struct ChannelAccess {
    std::uint8_t persist;
    std::uint8_t duplex;
};

// The values that the operator has given the port, whether or not slave mode overrides them at present.
ChannelAccess port_own_access(int port);

// While `round` is not 0, port_send passes the port's frames to that DAMA round instead of the driver.
void port_set_damaround(int port, int round);

// Keys the transmitter for `ms` milliseconds.
void port_calib(int port, std::int32_t ms);

// Asks the hardware to reset the port.
void port_reset(int port);

// Not 0 for a driver that may hold frames after `send`, so that port_pending is worth asking.
std::int32_t port_getp17(int port);

// The carrier state that the hardware reported last.
std::int32_t port_dcd(int port);

// How many frames of a DAMA port the hardware has not yet reported as sent.
std::int32_t port_txlevel(int port);

// Sends every stored setting to the hardware again, as after its reset.
void port_fullconfig(int port);

} // namespace kelo
