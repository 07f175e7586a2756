// The command language that users, the operator and scripts share. A word is looked up in the node's own table, in the
// tables of the running modules, as a .MAC script and among the external commands, in that order.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace kelo {

// Receives the rest of the command line, without leading blanks.
using CommandHandler = void (*)(std::string_view arguments);

struct cmd_row {
    std::string_view name;
    size_t minimum; // the fewest characters that must be typed
    CommandHandler handler;
    std::string_view help; // a leading '!' reserves the row for the sysop
};

using cmd_table = std::span<const cmd_row>;

// What the interpreter needs from the layers above it.
struct CommandHooks {
    cmd_table node_commands;

    // Sends a text file to the current user with its macros expanded. False when it cannot be opened.
    bool (*send_text)(std::string_view path) = [](std::string_view) { return false; };
};

extern CommandHooks command_hooks;

// Runs the first row that `word` abbreviates and that the current user may use. False when there is none.
bool cmdtab_exec(cmd_table table, std::string_view word, std::string_view rest);

// Prints the rows that the current user may use, with the shortest abbreviation in upper case.
void cmdtab_list(cmd_table table);

// Runs one command. False when nobody knows the word; nothing is printed then.
bool cmd_exec(std::string_view word, std::string_view rest);

// Hands each command of a line to `run`, as its first word and the rest. Commands are separated by ';', and one that
// starts with '#' is a comment. False when `run` has said so of any.
bool for_each_command(std::string_view line, bool (*run)(std::string_view word, std::string_view rest));

// Runs the commands of a line. An unknown word gets its .INF text or else a complaint. False after a complaint.
bool cmd_line(std::string_view line);

} // namespace kelo
