// What the ports need from the layers above them.
#pragma once

#include "runtime/buffer.h"
#include "runtime/ip_addr.h"

#include <optional>
#include <string_view>

namespace kelo {

struct PortHooks {
    // Takes a frame for a port that is held by a DAMA round. False when it was not queued.
    bool (*dama_queue)(int round, int port, ByteView frame) = [](int, int, ByteView) { return false; };

    // Counts a frame that a driver has taken.
    void (*frame_sent)(int port, size_t length) = [](int, size_t) {};

    // Fills in the address length, control byte and kind of the monitor's copy of a sent frame.
    void (*classify)(buffer& frame) = [](buffer&) {};

    // Whether a port may follow another station's DAMA master.
    bool (*damaslave_allowed)() = [] { return false; };

    // Applies the stored settings of all ports again, after an attach.
    void (*reload_config)() = [] {};

    // Takes an IP datagram from the SLIP driver on the named device. It may wait for buffers.
    void (*slip_input)(ByteView datagram, std::string_view device) = [](ByteView, std::string_view) {};

    // The address of a host that is given by name. It may wait for a name server.
    std::optional<ip_addr> (*resolve_host)(std::string_view name) = [](std::string_view) {
        return std::optional<ip_addr>();
    };
};

inline PortHooks port_hooks;

} // namespace kelo
