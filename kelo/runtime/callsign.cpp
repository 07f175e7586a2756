#include "runtime/callsign.h"

#include "runtime/text.h"

#include <algorithm>

namespace kelo {
namespace {

constexpr std::uint8_t shifted(char character)
{
    return static_cast<std::uint8_t>(character << 1);
}

void append(CallText& text, char character)
{
    text.chars[text.length++] = character;
}

// The value of the first one or two digits of `text`, or 0.
int leading_ssid(std::string_view text)
{
    int ssid = 0;
    for (const char character : text.substr(0, 2)) {
        if (!is_digit(character))
            break;
        ssid = 10 * ssid + (character - '0');
    }
    return ssid;
}

template <typename Path>
auto& next_station(Path& path)
{
    const auto digis = path.digis();
    const auto next = std::ranges::find_if_not(digis, &ax25_addr::repeated);
    return next == digis.end() ? path.dest : *next;
}

} // namespace

bool ax25_path::add_digi(const ax25_addr& address)
{
    if (digi_count == ax25_max_digis)
        return false;
    digi[digi_count++] = address;
    return true;
}

CallText ax25_ntoa_call(const ax25_addr& address)
{
    CallText text;
    for (const std::uint8_t byte : address.call) {
        const char character = static_cast<char>(byte >> 1);
        if (character != ' ' && character != '\0')
            append(text, character);
    }
    return text;
}

CallText ax25_ntoa(const ax25_addr& address)
{
    CallText text = ax25_ntoa_call(address);
    const int ssid = address.ssid();
    if (ssid == 0)
        return text;
    append(text, '-');
    if (ssid >= 10)
        append(text, '1');
    append(text, static_cast<char>('0' + ssid % 10));
    return text;
}

ax25_addr ax25_aton(std::string_view text)
{
    text = skipwhite(text);
    ax25_addr address{.ssid_byte = ssid_reserved};
    address.call.fill(ax25_fill);
    for (std::uint8_t& byte : address.call) {
        if (text.empty() || text.front() == '\0' || text.front() == '-' || is_white(text.front()))
            break;
        byte = shifted(to_upper(text.front()));
        text.remove_prefix(1);
    }
    if (text.starts_with('-'))
        text.remove_prefix(1);
    address.set_ssid(leading_ssid(text));
    return address;
}

bool ax25_cmp(const ax25_addr& a, const ax25_addr& b)
{
    return a.call == b.call && a.ssid() == b.ssid();
}

bool ax25_cmpcall(const ax25_addr& a, const ax25_addr& b)
{
    return a.call == b.call;
}

ax25_addr ax25_copy(const ax25_addr& address)
{
    return {address.call, static_cast<std::uint8_t>((address.ssid_byte & ssid_mask) | ssid_reserved)};
}

bool ax25_valid(const ax25_addr& address)
{
    const auto in_range = [](std::uint8_t byte) { return byte >= ax25_fill && byte <= shifted('Z'); };
    return address.call[0] >= shifted('0') && std::ranges::all_of(address.call, in_range);
}

bool ax25_is_alphanumeric(const ax25_addr& address)
{
    const auto& call = address.call;
    const auto fill =
        std::ranges::find_if_not(call, [](std::uint8_t byte) { return is_letter(byte >> 1) || is_digit(byte >> 1); });
    return fill != call.begin() && std::all_of(fill, call.end(), [](std::uint8_t byte) { return byte == ax25_fill; });
}

ax25_addr ax25_read_addr(std::span<const std::uint8_t, ax25_addr_size> bytes)
{
    ax25_addr address{.ssid_byte = bytes.back()};
    std::ranges::copy(bytes.first<ax25_call_length>(), address.call.begin());
    return address;
}

ax25_addr ax25_take_addr(ByteReader& reader)
{
    std::array<std::uint8_t, ax25_addr_size> bytes;
    reader.copy_to(bytes);
    return ax25_read_addr(bytes);
}

std::array<std::uint8_t, ax25_addr_size> ax25_addr_bytes(const ax25_addr& address)
{
    std::array<std::uint8_t, ax25_addr_size> bytes{};
    std::ranges::copy(address.call, bytes.begin());
    bytes.back() = address.ssid_byte;
    return bytes;
}

std::optional<ax25_path> ax25_read_path(std::span<const std::uint8_t> frame)
{
    const auto field = frame.first(std::min(frame.size(), ax25_max_path_size));
    const auto last = std::ranges::find_if(field, [](std::uint8_t byte) { return (byte & ssid_end) != 0; });
    if (last == field.end())
        return std::nullopt;
    const std::size_t length = last - field.begin() + 1;
    if (length % ax25_addr_size != 0 || length < 2 * ax25_addr_size)
        return std::nullopt;

    // Built in place, without copies: a frame's path is read several times on its way through the node.
    std::optional<ax25_path> path(std::in_place);
    const auto read_at = [&](std::size_t index, ax25_addr& address) {
        address = ax25_read_addr(field.subspan(index * ax25_addr_size).first<ax25_addr_size>());
        address.ssid_byte &= ~ssid_end;
    };
    read_at(0, path->dest);
    read_at(1, path->source);
    path->digi_count = static_cast<std::uint8_t>(length / ax25_addr_size - 2);
    for (std::size_t index = 0; index < path->digi_count; ++index)
        read_at(2 + index, path->digi[index]);
    return path;
}

std::size_t ax25_write_path(std::span<std::uint8_t> out, const ax25_path& path)
{
    if (out.size() < path.length())
        return 0;
    std::size_t length = 0;
    const auto put = [&](const ax25_addr& address) {
        for (const std::uint8_t byte : ax25_addr_bytes(address))
            out[length++] = byte & ~ssid_end;
    };
    put(path.dest);
    put(path.source);
    std::ranges::for_each(path.digis(), put);
    out[length - 1] |= ssid_end;
    return length;
}

const ax25_addr& digi_heardfrom(const ax25_path& path)
{
    for (std::size_t index = path.digi_count; index-- > 0;) {
        if (path.digi[index].repeated())
            return path.digi[index];
    }
    return path.source;
}

const ax25_addr& digi_next(const ax25_path& path)
{
    return next_station(path);
}

ax25_addr& digi_next(ax25_path& path)
{
    return next_station(path);
}

ax25_path l2_replyaddr(const ax25_path& received)
{
    ax25_path reply = received;
    std::swap(reply.dest, reply.source);
    reply.dest.ssid_byte |= ssid_reserved;
    reply.source.ssid_byte |= ssid_reserved;
    std::ranges::reverse(reply.digis());
    for (ax25_addr& digi : reply.digis())
        digi.ssid_byte ^= ssid_repeated;
    return reply;
}

void ax25_setcr(ax25_path& path, bool command)
{
    (command ? path.dest : path.source).ssid_byte |= ssid_command;
    (command ? path.source : path.dest).ssid_byte &= ~ssid_command;
}

} // namespace kelo
