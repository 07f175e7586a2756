// The character sets of convers users. Inside the server and between hosts all text is ISO 8859-1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// The values are stored in convers.prs.
enum class Charset : std::uint8_t { iso, dumb, tex, german_7bit, roman8, ibm_pc, atari, binary = 255 };

// The first set that has a name beginning with `name`.
std::optional<Charset> charset_code(std::string_view name);

// The first name of a set; empty for a value that is none.
std::string_view charset_name(Charset charset);

// All names, one line for each set.
std::string charset_list();

// `text` in another set. A character that either set lacks is copied.
std::string charset_conv(Charset from, Charset to, std::string_view text);

} // namespace kelo
