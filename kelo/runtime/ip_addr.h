// IPv4 addresses as values, and their dotted text form.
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

// Reads four dotted numbers with nothing behind them. Each may be decimal, octal (0...) or hexadecimal (0x...), and
// gives its low eight bits.
std::optional<ip_addr> ip_parse_dotted(std::string_view text);

} // namespace kelo
