// What the ports need from the layers above them.
#pragma once

#include "runtime/buffer.h"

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

    // The IPv4 address of a host, first octet in the high byte. It may wait for a name server.
    std::optional<std::uint32_t> (*resolve_host)(std::string_view name) = [](std::string_view) {
        return std::optional<std::uint32_t>();
    };
};

inline PortHooks port_hooks;

} // namespace kelo
