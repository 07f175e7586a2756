// What passes between the node and one tunnel peer. A datagram holds a frame or, when it is too short for one, a
// control message of a remote modem; behind either stand two check bytes.
#pragma once

#include "os/clock.h"
#include "os/socket.h"
#include "port/driver.h"
#include "port/drivers/download.h"
#include "runtime/ip_addr.h"

namespace kelo {

// The number of AX.25 as an IP protocol, and its usual UDP port.
constexpr std::uint8_t ax25_over_ip = 93;

struct TunnelOptions {
    bool dlc = false; // control messages are exchanged
    bool crc = true;  // the check bytes are a frame check sequence, not zeros
    std::uint16_t localport = ax25_over_ip;
    std::uint16_t remoteport = ax25_over_ip;
    std::string host;
};

// Reads the options of `attach`. The last word is the host, whatever letters it has.
TunnelOptions tunnel_options(std::string_view text);

struct TunnelPeer : drv_instance {
    explicit TunnelPeer(const AttachRequest& request) : drv_instance(request), options(tunnel_options(request.options))
    {}

    TunnelOptions options;
    const Descriptor* socket = nullptr;
    ip_addr address; // none until the host has been resolved
    UnixTime resettime = os_time();
    std::uint16_t resets = 0;
    std::uint16_t crcerrors = 0;
    std::uint16_t dlcversion = 0;
    DownloadService downloads;
};

// Sends a frame or message. One that is lost, to an error or for lack of an address, is lost as on the air.
void tunnel_send(TunnelPeer& peer, ByteView data);

// Acts on a datagram from the peer. It never waits.
void tunnel_receive(TunnelPeer& peer, ByteView datagram);

// Asks a remote modem for its bit rate.
void tunnel_ask_baud(TunnelPeer& peer);

// Stores a parameter and passes it on to a remote modem.
void tunnel_set_parameter(TunnelPeer& peer, PortParam id, std::int32_t value);

// The status lines about the remote modem and the checksum errors.
std::string tunnel_counters(const TunnelPeer& peer);

} // namespace kelo
