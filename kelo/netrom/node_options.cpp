#include "netrom/node_options.h"

#include "command/node_config.h"
#include "runtime/text.h"

namespace kelo {
namespace {

constexpr uint8_t option_alias = 0;
constexpr uint8_t option_subnet = 1;

constexpr size_t option_head_size = 2;
constexpr size_t subnet_size = 5;

} // namespace

OptionList OptionList::of(std::string_view alias, const ip_net& subnet)
{
    OptionList list;
    if (subnet.prefix != 0) {
        std::array<uint8_t, subnet_size> data{};
        ByteWriter writer(data);
        writer.bytes(subnet.address.bytes);
        writer.u8(subnet.prefix);
        list.append(option_subnet, data);
    }
    list.append(option_alias, bytes_of(rtrim(alias.substr(0, alias_length))));
    return list;
}

std::optional<OptionList> OptionList::read(ByteReader& reader)
{
    OptionList list;
    while (const size_t length = reader.u8()) {
        if (length < option_head_size || list.bytes().size() + length >= capacity)
            return std::nullopt;
        const uint8_t type = reader.u8();
        list.append(type, reader.bytes(length - option_head_size));
    }
    return reader.ok() ? std::optional(list) : std::nullopt;
}

std::optional<std::string_view> OptionList::alias() const
{
    const std::optional<ByteView> data = find(option_alias);
    return data ? std::optional(ByteReader(*data).text(data->size())) : std::nullopt;
}

std::optional<ip_net> OptionList::subnet() const
{
    const std::optional<ByteView> data = find(option_subnet);
    if (!data || data->size() != subnet_size)
        return std::nullopt;
    ByteReader reader(*data);
    const ip_net net{ip_addr::from_number(reader.u32_be()), reader.u8()};
    return net.prefix <= ip_addr_bits ? std::optional(net) : std::nullopt;
}

bool OptionList::holds_only_alias() const
{
    return !empty() && bytes_[0] == length_ && bytes_[1] == option_alias;
}

bool OptionList::starts_with_blank_alias() const
{
    return bytes_[0] == option_head_size && bytes_[1] == option_alias;
}

void OptionList::append(uint8_t type, ByteView data)
{
    ByteWriter writer(ByteSpan(bytes_).subspan(length_));
    writer.u8(option_head_size + data.size());
    writer.u8(type);
    writer.bytes(data);
    length_ += writer.size();
}

std::optional<ByteView> OptionList::find(uint8_t type) const
{
    ByteReader reader(bytes());
    while (const size_t length = reader.u8()) {
        const uint8_t found = reader.u8();
        const ByteView data = reader.bytes(length - option_head_size);
        if (found == type)
            return data;
    }
    return std::nullopt;
}

} // namespace kelo
