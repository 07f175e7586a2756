// The '$' substitutions of a script line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

struct User;

constexpr size_t max_script_line = 328;

struct Substitutions {
    std::string_view arguments;   // $1 to $9 and $@
    const User* user = nullptr;   // $C and $c
    uint32_t process = 0;         // $!
    bool quote_for_shell = false; // the shell must take every substituted word as plain text
};

// `text` with its substitutions made. Nothing when the line must not run: the result is too long, or it would hold a
// callsign that is not just letters and digits.
std::optional<std::string> substitute(std::string_view text, const Substitutions& values);

} // namespace kelo
