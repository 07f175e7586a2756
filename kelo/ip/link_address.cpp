#include "ip/link_address.h"

#include "runtime/text.h"

namespace kelo {
namespace {

constexpr size_t max_calls_text = 29;
constexpr size_t max_device_name = 20;

} // namespace

bool hwaddr::starts_with(ByteView prefix) const
{
    return prefix.size() <= length && std::ranges::equal(prefix, view().first(prefix.size()));
}

void write_hwaddr(ByteWriter& writer, const hwaddr& address)
{
    writer.u16_le(address.length);
    writer.bytes(address.bytes);
}

hwaddr take_hwaddr(ByteReader& reader)
{
    hwaddr address;
    address.length = std::min<size_t>(reader.u16_le(), address.bytes.size());
    reader.copy_to(address.bytes);
    return address;
}

hwaddr hwaddr_of_call(const ax25_addr& call)
{
    hwaddr address;
    hwaddr_add_call(address, call);
    return address;
}

void hwaddr_add_call(hwaddr& address, const ax25_addr& call)
{
    ByteWriter out(ByteSpan(address.bytes).subspan(address.length));
    out.bytes(ax25_addr_bytes({call.call, uint8_t(ssid_reserved | (call.ssid_byte & ssid_mask))}));
    address.length += out.size();
}

std::vector<ax25_addr> hwaddr_calls(const hwaddr& address)
{
    ByteReader reader(address.view());
    std::vector<ax25_addr> calls{ax25_take_addr(reader)};
    while (!reader.empty())
        calls.push_back(ax25_take_addr(reader));
    return calls;
}

hwaddr parse_calls(std::string_view text)
{
    hwaddr address;
    text = text.substr(0, max_calls_text);
    for (std::string_view word = nexttok(text); !word.empty(); word = nexttok(text))
        hwaddr_add_call(address, ax25_aton(word));
    return address;
}

std::string format_calls(const hwaddr& address)
{
    std::string text;
    for (ByteReader reader(address.view()); !reader.empty();)
        text.append(text.empty() ? "" : " ").append(ax25_ntoa(ax25_take_addr(reader)).view());
    return text;
}

hwaddr hwaddr_of_device(std::string_view name)
{
    hwaddr address{.length = ax25_addr_size};
    ByteWriter(address.bytes).text(strupr(rtrim(name).substr(0, max_device_name)));
    return address;
}

std::string_view hwaddr_device(const hwaddr& address)
{
    return ByteReader(address.bytes).text(address.bytes.size());
}

} // namespace kelo
