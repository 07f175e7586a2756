#include "command/subcommand.h"

#include "runtime/sorting.h"
#include "runtime/text.h"
#include "runtime/user.h"

namespace kelo {
namespace {

std::string_view spelt_out(std::string_view word)
{
    if (word == "+")
        return "add";
    if (word == "-")
        return "delete";
    return word.empty() ? "list" : word;
}

void list_subcommands(std::span<const subcmd_row> table)
{
    user_printf("Subcommands are:\n\n%-10s %s\n\n", "Command", "Description");
    for (const subcmd_row& row : table)
        if (!row.help.starts_with('#'))
            user_printf("%-10s %s\n", row.name, row.help);
    user_printf("\n\n");
}

} // namespace

void subcmd_exec(std::span<const subcmd_row> table, std::string_view arguments)
{
    const std::string_view word = nexttok(arguments);
    const auto compare = [](const subcmd_row& row, std::string_view key) {
        return strnicmp(row.name, key, key.size());
    };
    if (const subcmd_row* row = bsearch_cmp(spelt_out(word), table, compare)) {
        row->handler(skipwhite(arguments));
        return;
    }
    if (!word.empty() && !word.starts_with('?'))
        user_printf("Command '%s' not be found.\r\r", word);
    list_subcommands(table);
}

} // namespace kelo
