#include "ip/tcp/telnet.h"

#include "runtime/log.h"

#include <utility>

namespace kelo {
namespace {

constexpr uint8_t se = 240;
constexpr uint8_t sb = 250;
constexpr uint8_t will = 251;
constexpr uint8_t wont = 252;
constexpr uint8_t please_do = 253;
constexpr uint8_t dont = 254;
constexpr uint8_t iac = 255;

constexpr uint8_t seven_bits = 0x7F;

} // namespace

TelnetCommand telnet_command(uint8_t option, bool on)
{
    if (option & telnet_peer_side)
        return {iac, on ? please_do : dont, uint8_t(option - telnet_peer_side)};
    return {iac, on ? will : wont, option};
}

bool* Telnet::option(uint8_t number)
{
    const uint8_t index = number & ~telnet_peer_side;
    if (index >= telnet_option_count)
        return nullptr;
    return number & telnet_peer_side ? &peer_[index] : &own_[index];
}

Telnet::Decoded Telnet::decode(uint8_t byte)
{
    switch (std::exchange(expect_, Expect::data)) {
    case Expect::data:
        return decode_data(byte);
    case Expect::verb:
        return decode_verb(byte);
    case Expect::option:
        return {.answer = negotiate(byte)};
    case Expect::subnegotiation_end:
        netlog("opt %d", byte);
        if (byte != se)
            expect_ = Expect::subnegotiation_end;
    }
    return {};
}

std::vector<uint8_t> Telnet::encode(ByteView text) const
{
    if (own_[telnet_binary])
        return {text.begin(), text.end()};
    std::vector<uint8_t> bytes;
    for (const uint8_t byte : text) {
        bytes.push_back(byte & seven_bits);
        if (bytes.back() == '\r')
            bytes.push_back('\n');
    }
    return bytes;
}

Telnet::Decoded Telnet::decode_data(uint8_t byte)
{
    if (peer_[telnet_binary])
        return {byte};
    if (byte == iac) {
        expect_ = Expect::verb;
        return {};
    }
    const uint8_t character = byte & seven_bits;
    return character == '\0' || character == '\n' ? Decoded() : Decoded{character};
}

Telnet::Decoded Telnet::decode_verb(uint8_t byte)
{
    if (byte == iac)
        return {iac};
    verb_ = byte;
    if (verb_ >= sb)
        expect_ = Expect::option;
    return {};
}

std::optional<TelnetCommand> Telnet::negotiate(uint8_t number)
{
    switch (verb_) {
    case please_do:
        return on_do(number);
    case dont:
        return on_dont(number);
    case will:
        return on_will(number);
    case wont:
        return on_wont(number);
    default:
        expect_ = Expect::subnegotiation_end;
        return std::nullopt;
    }
}

std::optional<TelnetCommand> Telnet::on_do(uint8_t number)
{
    const bool agreed = number == telnet_suppress_go_ahead;
    if (agreed && std::exchange(own_[number], true))
        return std::nullopt;
    const uint8_t verb = agreed ? will : wont;
    netlog("do %d sendopt %d", number, verb);
    return TelnetCommand{iac, verb, number};
}

std::optional<TelnetCommand> Telnet::on_dont(uint8_t number)
{
    if (number < telnet_option_count && !std::exchange(own_[number], false))
        return std::nullopt;
    return TelnetCommand{iac, wont, number};
}

std::optional<TelnetCommand> Telnet::on_will(uint8_t number)
{
    const bool agreed = number == telnet_binary || number == telnet_echo || number == telnet_suppress_go_ahead;
    if (agreed && std::exchange(peer_[number], true)) {
        netlog("will %d", number);
        return std::nullopt;
    }
    const uint8_t verb = agreed ? please_do : dont;
    netlog("will %d sendopt %d", number, verb);
    return TelnetCommand{iac, verb, number};
}

std::optional<TelnetCommand> Telnet::on_wont(uint8_t number)
{
    if (number < telnet_option_count && !std::exchange(peer_[number], false)) {
        netlog("wont %d", number);
        return std::nullopt;
    }
    return TelnetCommand{iac, dont, number};
}

} // namespace kelo
