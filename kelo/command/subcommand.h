// Sub-commands, as in `my call` or `router bc add`.
#pragma once

#include "command/interpreter.h"

namespace kelo {

struct subcmd_row {
    std::string_view name;
    CommandHandler handler;
    std::string_view help; // a leading '#' hides the row from the listing
};

// Runs the row that the first word abbreviates; '+' stands for "add", '-' for "delete" and nothing for "list".
// Lists the table when there is no such row. The rows are sorted by name.
void subcmd_exec(std::span<const subcmd_row> table, std::string_view arguments);

} // namespace kelo
