#include "runtime/ip_addr.h"

#include "runtime/format.h"
#include "runtime/text.h"

namespace kelo {

std::string ip_ntoa(ip_addr address)
{
    if (address.is_none())
        return {};
    return formatted("%d.%d.%d.%d", address.bytes[0], address.bytes[1], address.bytes[2], address.bytes[3]);
}

std::optional<ip_addr> ip_parse_dotted(std::string_view text)
{
    constexpr int base_by_prefix = 0;
    ip_addr address;
    for (std::uint8_t& byte : address.bytes) {
        const bool last = &byte == &address.bytes.back();
        const std::size_t end = last ? text.size() : text.find('.');
        const auto number = parse_number(text.substr(0, end), base_by_prefix);
        if (!number || end == std::string_view::npos)
            return std::nullopt;
        byte = static_cast<std::uint8_t>(*number);
        text.remove_prefix(last ? end : end + 1);
    }
    return address;
}

} // namespace kelo
