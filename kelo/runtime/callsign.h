// AX.25 addresses and paths in their shifted wire form: text conversion, comparison and the digipeater scans.
// Nothing here allocates.
#pragma once

#include "runtime/bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kelo {

constexpr std::size_t ax25_call_length = 6;
constexpr std::size_t ax25_addr_size = 7;
constexpr std::size_t ax25_max_digis = 8;
constexpr std::size_t ax25_max_path_size = (2 + ax25_max_digis) * ax25_addr_size;
constexpr std::uint8_t ax25_fill = ' ' << 1;

// The bits of an address's last byte.
constexpr std::uint8_t ssid_end = 0x01;      // last address of a path
constexpr std::uint8_t ssid_mask = 0x1E;     // the SSID, 0 to 15
constexpr std::uint8_t ssid_reserved = 0x60; // normally both set
constexpr std::uint8_t ssid_not_dama = 0x20; // a DAMA master clears this one in its source address
constexpr std::uint8_t ssid_command = 0x80;  // in destination and source
constexpr std::uint8_t ssid_repeated = 0x80; // in a digipeater

// One address exactly as on the air. All zeros, the default, is "no address".
struct ax25_addr {
    std::array<std::uint8_t, ax25_call_length> call{};
    std::uint8_t ssid_byte = 0;

    constexpr int ssid() const { return (ssid_byte & ssid_mask) >> 1; }
    constexpr void set_ssid(int ssid) { ssid_byte = (ssid_byte & ~ssid_mask) | ((ssid << 1) & ssid_mask); }
    constexpr bool repeated() const { return (ssid_byte & ssid_repeated) != 0; }
    constexpr bool is_set() const { return call[0] != 0; }
    // False also for an address read from a text without a call, such as "-5".
    constexpr bool has_call() const { return is_set() && call[0] != ax25_fill; }
};

// The address field of a frame. The end bit is not kept: `ax25_write_path` puts it on the last address.
struct ax25_path {
    ax25_addr dest{};
    ax25_addr source{};
    std::array<ax25_addr, ax25_max_digis> digi{};
    std::uint8_t digi_count = 0;

    std::span<ax25_addr> digis() { return {digi.data(), digi_count}; }
    std::span<const ax25_addr> digis() const { return {digi.data(), digi_count}; }

    // The number of bytes that the field takes in a frame.
    std::size_t length() const { return (2 + digi_count) * ax25_addr_size; }

    // Appends a digipeater with its bits as they are. False when the path has eight already.
    bool add_digi(const ax25_addr& address);
};

// The text of one address: at most nine characters and a NUL.
struct CallText {
    std::array<char, 10> chars{};
    std::uint8_t length = 0;

    const char* c_str() const { return chars.data(); }
    std::string_view view() const { return {chars.data(), length}; }
    operator std::string_view() const { return view(); }
};

// "CALL-7", or the bare call for SSID 0.
CallText ax25_ntoa(const ax25_addr& address);

// The call without its SSID.
CallText ax25_ntoa_call(const ax25_addr& address);

// Parses the callsign at the start of `text`. Never fails: the call is cut to six characters, the SSID to four bits.
ax25_addr ax25_aton(std::string_view text);

// True when call and SSID are equal, whatever the other bits are.
bool ax25_cmp(const ax25_addr& a, const ax25_addr& b);

// True when the calls are equal, whatever the SSIDs are.
bool ax25_cmpcall(const ax25_addr& a, const ax25_addr& b);

// The address without its end bit, command or repeated bit and DAMA mark.
ax25_addr ax25_copy(const ax25_addr& address);

// True when the call starts with a character in '0'..'Z' and goes on in ' '..'Z'. That admits '/', '.' and ';'.
bool ax25_valid(const ax25_addr& address);

// True when the call is one or more letters and digits and then only fill, so that it may name a file or stand in a
// shell line.
bool ax25_is_alphanumeric(const ax25_addr& address);

// The address in the first seven of `bytes`, with all its bits.
ax25_addr ax25_read_addr(std::span<const std::uint8_t, ax25_addr_size> bytes);

// The next seven bytes of `reader` as an address, with all its bits.
ax25_addr ax25_take_addr(ByteReader& reader);

// The seven bytes of an address.
std::array<std::uint8_t, ax25_addr_size> ax25_addr_bytes(const ax25_addr& address);

// The address field at the start of `frame`. Nothing when it is cut, ends inside an address, has no source or has more
// than eight digipeaters.
std::optional<ax25_path> ax25_read_path(std::span<const std::uint8_t> frame);

// Writes the address field with the end bit on its last address only. Returns its length, or 0 if `out` is too short.
std::size_t ax25_write_path(std::span<std::uint8_t> out, const ax25_path& path);

// The station that the frame was heard from: the last digipeater that has repeated it, or else the source.
const ax25_addr& digi_heardfrom(const ax25_path& path);

// The station that takes the frame next: the first digipeater that has not repeated it, or else `path.dest` itself.
const ax25_addr& digi_next(const ax25_path& path);
ax25_addr& digi_next(ax25_path& path);

// The path of an answer: the ends swapped, the digipeaters reversed and their repeated bits inverted.
ax25_path l2_replyaddr(const ax25_path& received);

// Marks the path as that of a command or of a response.
void ax25_setcr(ax25_path& path, bool command);

} // namespace kelo
