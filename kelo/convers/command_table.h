// The commands that people type in convers. Those between hosts are in host_commands.h.
#pragma once

#include "convers/connection.h"
#include "convers/scanner.h"

namespace kelo {

constexpr std::string_view not_an_operator = "*** You are not an operator !\r";

// What a command's answer ends with.
enum class Ending {
    nothing,
    prompt,
    listing, // the prompt, or else a line of stars
};

// The ending of a listing that may also be asked for before the login.
inline Ending listing_for_users(const cvs_conn& viewer)
{
    return viewer.is_user() ? Ending::listing : Ending::nothing;
}

struct cvs_command {
    std::string_view name;
    Ending (*handler)(cvs_conn& conn, CvsScanner arguments);
    std::string_view help_key = {}; // its section in conversd.xhf
    ConnType allowed = ConnType::user;
};

// The first command that `word` abbreviates and that a connection of this type may use; null when there is none.
const cvs_command* cvs_find_command(std::string_view word, ConnType type);

} // namespace kelo
