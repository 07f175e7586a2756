// What the mailbox remembers of a user between logins, in the file CALL.USR.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

struct user_session;

constexpr std::uint32_t no_checkmark = 0xFFFFFFFF;
constexpr std::size_t max_user_name_length = 49;

// Times are seconds since 1970.
struct mbx_usr {
    std::uint32_t checkmark = no_checkmark; // the message counter at the last `check`
    std::uint32_t logintime = 0;
    std::uint32_t logouttime = 0;
    std::string name;
};

// Nothing when the file is missing or cut, or when `calltext` is not fit to name a file.
std::optional<mbx_usr> usr_load(std::string_view calltext);

// False when the file could not be written, or when the user's call is not fit to name one.
bool usr_save(const user_session& session);

} // namespace kelo
