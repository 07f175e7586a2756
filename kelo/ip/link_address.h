// Where a neighbour is found on its link: a call and up to two digipeaters, or the name of a SLIP device.
#pragma once

#include "runtime/callsign.h"

#include <string>
#include <vector>

namespace kelo {

// The bytes beyond the address are 0 and the calls carry no frame's marks, so addresses compare as values.
struct hwaddr {
    uint16_t length = 0;
    std::array<uint8_t, 22> bytes{};

    ByteView view() const { return ByteView(bytes).first(length); }

    // Whether the address begins with `prefix`.
    bool starts_with(ByteView prefix) const;

    friend constexpr auto operator<=>(const hwaddr&, const hwaddr&) = default;
};

// The size of an address that is kept in a buffer.
constexpr size_t hwaddr_record_size = 24;

void write_hwaddr(ByteWriter& writer, const hwaddr& address);
hwaddr take_hwaddr(ByteReader& reader);

// The address of one station.
hwaddr hwaddr_of_call(const ax25_addr& call);

// Appends a digipeater, unless the address has two already.
void hwaddr_add_call(hwaddr& address, const ax25_addr& call);

// The station and then its digipeaters; one unset call for an empty address.
std::vector<ax25_addr> hwaddr_calls(const hwaddr& address);

// Calls with blanks between them.
hwaddr parse_calls(std::string_view text);
std::string format_calls(const hwaddr& address);

// The name of a device, in upper case. Its length counts as that of a call.
hwaddr hwaddr_of_device(std::string_view name);
std::string_view hwaddr_device(const hwaddr& address);

} // namespace kelo
