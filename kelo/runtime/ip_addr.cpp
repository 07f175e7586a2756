#include "runtime/ip_addr.h"

#include "runtime/format.h"
#include "runtime/text.h"

namespace kelo {
namespace {

constexpr std::string_view default_net_name = "default";

std::optional<std::uint8_t> parse_up_to(std::string_view word, std::uint8_t most)
{
    constexpr int base_by_prefix = 0;
    const auto number = parse_number(word, base_by_prefix);
    if (!number || *number < 0 || *number > most)
        return std::nullopt;
    return static_cast<std::uint8_t>(*number);
}

} // namespace

std::string ip_ntoa(ip_addr address)
{
    if (address.is_none())
        return {};
    return formatted("%d.%d.%d.%d", address.bytes[0], address.bytes[1], address.bytes[2], address.bytes[3]);
}

std::optional<ip_addr> ip_parse_addr(std::string_view text)
{
    ip_addr address;
    for (std::uint8_t& byte : address.bytes) {
        const bool last = &byte == &address.bytes.back();
        const std::size_t end = last ? text.size() : text.find('.');
        const auto number = parse_up_to(text.substr(0, end), UINT8_MAX);
        if (!number || end == std::string_view::npos)
            return std::nullopt;
        byte = *number;
        text.remove_prefix(last ? end : end + 1);
    }
    return address;
}

std::optional<ip_net> ip_parse_net(std::string_view text)
{
    if (equals_nocase(text, default_net_name))
        return ip_net{};
    const std::size_t slash = text.find('/');
    const auto address = ip_parse_addr(text.substr(0, slash));
    const auto prefix = slash == text.npos ? ip_addr_bits : parse_up_to(text.substr(slash + 1), ip_addr_bits);
    if (!address || !prefix)
        return std::nullopt;
    return ip_net{*address, *prefix};
}

std::string ip_net_text(const ip_net& net)
{
    return net.prefix == 0 ? std::string(default_net_name) : formatted("%j/%d", net.address, net.prefix);
}

} // namespace kelo
