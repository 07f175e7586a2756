// The index files: NAME.BRB for a public board and CALL.URB for a user's own mail. Each is the numbers of its messages,
// oldest first. Only the first eight characters of a name count, in upper case. Nothing here switches processes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

using msg_index = std::vector<std::uint32_t>;

constexpr std::size_t index_entry_size = 4;

// Whether a name from outside may be part of a file name: printable ASCII without blanks, wildcards or path separators.
bool mbx_name_ok(std::string_view name);

// The file names of the two kinds of index. They pass `mbx_name_ok` only if the name does.
std::string board_index_name(std::string_view name);
std::string user_index_name(std::string_view name);

// Whether the name has a user file, or a public board. A name that fails `mbx_name_ok` has neither.
bool mbx_is_user(std::string_view name);
bool mbx_is_board(std::string_view name);

// The index that new mail for `name` goes into: the user's own if there is such a user, or else a public board.
std::string mbx_index_for(std::string_view name);

// The index of either kind that exists for `name`.
std::optional<std::string> mbx_index_find(std::string_view name);

// The number of entries in that index; 0 when there is none.
unsigned mbx_index_count(std::string_view name);

// The entries of an index file. Nothing when its name fails `mbx_name_ok` or it cannot be read to its end.
std::optional<msg_index> index_read(std::string_view index_name);

// Replaces an index file in one step. On failure the old one stays.
bool index_write(std::string_view index_name, const msg_index& numbers);

enum class IndexAppend { done, not_opened, not_written };

// Adds an entry, creating the file if need be, and waits until it is on the disk.
IndexAppend index_append(std::string_view index_name, std::uint32_t number);

} // namespace kelo
