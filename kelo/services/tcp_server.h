// What the TCP servers have in common: the daemon that gives each connection a user session, and the pieces of a
// protocol that is spoken in lines.
#pragma once

#include "ip/tcp/stream.h"
#include "session/user_table.h"

#include <algorithm>

namespace kelo {

struct TcpService {
    uint16_t port;
    int16_t module_number;
    std::string_view name;        // its sessions' activity
    std::string_view pseudo_call; // their users' call until they log in
    void (*session)(user_session& session);
};

// Accepts connections until the process is stopped, and returns when the last of their sessions has ended.
int32_t server_daemon(const TcpService& service);

// `telnet_option` on a connection that may have ended.
void set_telnet_option(const l7_handle& handle, uint8_t option, TelnetOp op, bool value);

// Gives the user's connection the call with which he has logged in.
void name_connection(const user_session& session);

// A client that has not logged in, or made its request, within a minute of connecting is let go, so that silent
// connections cannot hold the node's TCP connections for the length of the inactivity timeout.
void start_login_time(user_session& session);

// The client has logged in: from now on only the inactivity timeout applies.
void end_login_time(user_session& session);

// For the length of a scope, sends the user's output without the 7-bit mask and without LF behind CR.
class BinaryOutput {
public:
    BinaryOutput() { set(true); }
    ~BinaryOutput() { set(false); }
    BinaryOutput(const BinaryOutput&) = delete;
    BinaryOutput& operator=(const BinaryOutput&) = delete;

    void write(std::string_view bytes) const;

private:
    static void set(bool binary);
};

constexpr size_t max_request_length = 79;

// The user's next line; nothing at the end of the input. Of a line of more than `max_request_length` characters it
// returns one more than that, and drops the rest.
std::optional<std::string> read_request();

inline bool is_overlong(std::string_view request)
{
    return request.size() > max_request_length;
}

// Whether `command_index` can search `keys`: each is four capitals or blanks, and greater than the one before it. A
// server whose enum of verbs follows its keys checks at compile time that they are sorted and as many as its verbs.
constexpr bool is_command_table(std::span<const std::string_view> keys)
{
    const auto is_key_character = [](char c) { return (c >= 'A' && c <= 'Z') || c == ' '; };
    const auto is_key = [&](std::string_view key) {
        return key.size() == 4 && std::ranges::all_of(key, is_key_character);
    };
    return std::ranges::all_of(keys, is_key) &&
           std::ranges::adjacent_find(keys, std::ranges::greater_equal()) == keys.end();
}

// The place in `keys` (see `is_command_table`) of the one that `word` begins with; else -1.
int command_index(std::span<const std::string_view> keys, std::string_view word);

// The reply 214, which lists the commands.
void print_command_help(std::span<const std::string_view> keys);

} // namespace kelo
