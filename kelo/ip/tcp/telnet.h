// The telnet protocol on a stream of bytes: option negotiation and the network's line ends.
#pragma once

#include "runtime/bytes.h"

#include <array>
#include <optional>
#include <vector>

namespace kelo {

constexpr uint8_t telnet_binary = 0;
constexpr uint8_t telnet_echo = 1;
constexpr uint8_t telnet_suppress_go_ahead = 3;
constexpr uint8_t telnet_option_count = 7;

// Added to an option's number: it is the peer who does it.
constexpr uint8_t telnet_peer_side = 0x80;

// IAC, a verb and an option.
using TelnetCommand = std::array<uint8_t, 3>;

// The command that switches `option`, which may have `telnet_peer_side`, on or off.
TelnetCommand telnet_command(uint8_t option, bool on);

// One connection's options, and the place in a command that has arrived in part.
class Telnet {
public:
    struct Decoded {
        std::optional<uint8_t> data = {};
        std::optional<TelnetCommand> answer = {};
    };

    // The state of an option, which may have `telnet_peer_side`; null for one that is not kept.
    bool* option(uint8_t number);

    // Takes the next byte from the peer.
    Decoded decode(uint8_t byte);

    // `text` as it goes to the peer.
    std::vector<uint8_t> encode(ByteView text) const;

private:
    enum class Expect : uint8_t { data, verb, option, subnegotiation_end };

    Decoded decode_data(uint8_t byte);
    Decoded decode_verb(uint8_t byte);
    std::optional<TelnetCommand> negotiate(uint8_t number);
    std::optional<TelnetCommand> on_do(uint8_t number);
    std::optional<TelnetCommand> on_dont(uint8_t number);
    std::optional<TelnetCommand> on_will(uint8_t number);
    std::optional<TelnetCommand> on_wont(uint8_t number);

    std::array<bool, telnet_option_count> own_{};
    std::array<bool, telnet_option_count> peer_{};
    Expect expect_ = Expect::data;
    uint8_t verb_ = 0;
};

} // namespace kelo
