// What the TCP servers have in common: the daemon that gives each connection a user session, and the pieces of a
// protocol that is spoken in lines.
#pragma once

#include "ip/tcp/stream.h"
#include "session/user_table.h"

#include <algorithm>
#include <array>
#include <ranges>
#include <string>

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

// The client has logged in, or made its request: from now on only the inactivity timeout applies.
void end_login_time(user_session& session);

// From now on the client has `ms` for each of its waits: each line of input, and each time the session waits for room
// to send. A stranger who stops half-way holds his connection no longer than that.
void start_wait_time(user_session& session, uint32_t ms);

// The client has made its request and is served as long as it takes its answer, however slowly: once it has taken
// nothing for a minute, it is let go.
void start_output_time(user_session& session);

// The user has logged in with a password that was checked: his connection then never gives way to a newcomer when
// the node's connections run out. A login that checked none proves nothing of who it is, and its connection may give
// way as a stranger's does.
void hold_connection(user_session& session);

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

// A row of a server's command table: the first four letters of a command, padded with blanks, and the verb it names.
template <typename Verb>
struct CommandRow {
    std::string_view key;
    Verb verb;
};

// Whether `command_verb` can search `rows`: each key is four capitals or blanks and greater than the one before it, and
// each verb from the first to `Verb::count` is named by exactly one row. A server checks this at compile time.
template <typename Verb, size_t count>
constexpr bool is_command_table(const std::array<CommandRow<Verb>, count>& rows)
{
    const auto is_key_character = [](char c) { return (c >= 'A' && c <= 'Z') || c == ' '; };
    const auto is_key = [&](const CommandRow<Verb>& row) {
        return row.key.size() == 4 && std::ranges::all_of(row.key, is_key_character);
    };
    const auto is_named_once = [&](size_t verb) {
        return std::ranges::count(rows, static_cast<Verb>(verb), &CommandRow<Verb>::verb) == 1;
    };
    return count == static_cast<size_t>(Verb::count) && std::ranges::all_of(rows, is_key) &&
           std::ranges::adjacent_find(rows, std::ranges::greater_equal(), &CommandRow<Verb>::key) == rows.end() &&
           std::ranges::all_of(std::views::iota(size_t{0}, count), is_named_once);
}

// `word` as it is looked up in a command table: its first four characters in capitals, padded with blanks.
std::string command_key(std::string_view word);

// The verb of the row in `rows` (see `is_command_table`) whose key `word` begins with; else `Verb::unknown`.
template <typename Verb, size_t count>
Verb command_verb(const std::array<CommandRow<Verb>, count>& rows, std::string_view word)
{
    const std::string key = command_key(word);
    const auto found = std::ranges::lower_bound(rows, std::string_view(key), {}, &CommandRow<Verb>::key);
    return found != rows.end() && found->key == key ? found->verb : Verb::unknown;
}

// The keys of `rows`, in their order.
template <typename Verb, size_t count>
constexpr std::array<std::string_view, count> command_keys(const std::array<CommandRow<Verb>, count>& rows)
{
    std::array<std::string_view, count> keys;
    std::ranges::transform(rows, keys.begin(), &CommandRow<Verb>::key);
    return keys;
}

// The reply 214, which lists the commands.
void print_command_help(std::span<const std::string_view> keys);

} // namespace kelo
