// IPv4 addresses and networks as values, and their text forms.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// Four bytes in network order. 0.0.0.0 stands for "no address".
struct ip_addr {
    std::array<std::uint8_t, 4> bytes{};

    // The address whose first byte is the most significant one of `number`.
    static constexpr ip_addr from_number(std::uint32_t number)
    {
        return {
            {std::uint8_t(number >> 24), std::uint8_t(number >> 16), std::uint8_t(number >> 8), std::uint8_t(number)}};
    }

    constexpr std::uint32_t number() const
    {
        return std::uint32_t(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
    }

    constexpr bool is_none() const { return number() == 0; }

    friend constexpr auto operator<=>(const ip_addr&, const ip_addr&) = default;
};

// The dotted text; empty for 0.0.0.0.
std::string ip_ntoa(ip_addr address);

// Reads four dotted numbers of 0 to 255 with nothing behind them. Each may be decimal, octal (0...) or hexadecimal
// (0x...).
std::optional<ip_addr> ip_parse_addr(std::string_view text);

constexpr std::uint8_t ip_addr_bits = 32;

// The netmask of a prefix length, as an `ip_addr::number`.
constexpr std::uint32_t ip_prefix_mask(unsigned bits)
{
    return bits >= ip_addr_bits ? UINT32_MAX : ~(UINT32_MAX >> bits);
}

// A network. Its host bits stay as they were given; prefix 0 is the default network.
struct ip_net {
    ip_addr address;
    std::uint8_t prefix = 0;

    constexpr bool contains(ip_addr host) const
    {
        return ((host.number() ^ address.number()) & ip_prefix_mask(prefix)) == 0;
    }

    friend constexpr bool operator==(const ip_net&, const ip_net&) = default;
};

// Reads "default", "address/prefix", or a bare address, which has the prefix 32.
std::optional<ip_net> ip_parse_net(std::string_view text);

// "address/prefix", or "default" for the prefix 0.
std::string ip_net_text(const ip_net& net);

} // namespace kelo
