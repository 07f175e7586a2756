// Listing, reading and erasing the mail of the current user's current board. Mails are addressed by their position on
// the board, from 1 for the oldest. These need a user.
#pragma once

#include <cstdint>
#include <string_view>

namespace kelo {

// Makes `name` the current board, whether it exists or not.
void mbx_select_board(std::string_view name);

// Lists the mails at the positions `from` to `to`.
void mbx_list(std::uint32_t from, std::uint32_t to);

// `list`, `read` and `erase`: an optional board, then "n", "n-", "n-m", "-m" or nothing for all.
void mbxcmd_list(std::string_view arguments);
void mbxcmd_read(std::string_view arguments);
void mbxcmd_erase(std::string_view arguments);

// `xab <board>`: creates an empty public board.
void mbx_addboard(std::string_view arguments);

// `xdb <board>`: erases a board with all its mail.
void mbx_delboard(std::string_view arguments);

} // namespace kelo
