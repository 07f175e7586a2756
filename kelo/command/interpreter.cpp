#include "command/interpreter.h"

#include "command/external.h"
#include "command/module.h"
#include "command/script.h"
#include "command/topic_file.h"
#include "runtime/text.h"
#include "runtime/user.h"

namespace kelo {

CommandHooks command_hooks;

namespace {

constexpr size_t max_program_arguments = 19;

bool allowed(const cmd_row& row)
{
    return !row.help.starts_with('!') || user_is_sysop();
}

bool run_external(std::string_view word, std::string_view rest)
{
    std::vector<std::string_view> argv = argwords(rest, max_program_arguments);
    argv.insert(argv.begin(), word);
    const uint32_t result = xcmd_exec(argv, user_is_sysop());
    if (result >= xcmd_first_refusal)
        return false;
    if (result != 0)
        user_printf("Program returns = %ld\r", result);
    return true;
}

// One command of a line. False when it was answered with a complaint.
bool run_command(std::string_view word, std::string_view rest)
{
    if (cmd_exec(word, rest))
        return true;
    if (const auto text = find_topic_file(word, "INF")) {
        command_hooks.send_text(*text);
        return true;
    }
    user_printf("'%s' is no command\r", word);
    return false;
}

} // namespace

bool cmdtab_exec(cmd_table table, std::string_view word, std::string_view rest)
{
    for (const cmd_row& row : table) {
        if (word.size() >= row.minimum && starts_with_nocase(row.name, word) && allowed(row)) {
            row.handler(skipwhite(rest));
            return true;
        }
    }
    return false;
}

void cmdtab_list(cmd_table table)
{
    for (const cmd_row& row : table) {
        if (!allowed(row))
            continue;
        const std::string abbreviation = strupr(row.name.substr(0, row.minimum));
        user_printf("%-8s : %s\r", std::string(row.name).replace(0, abbreviation.size(), abbreviation), row.help);
    }
}

bool cmd_exec(std::string_view word, std::string_view rest)
{
    return cmdtab_exec(command_hooks.node_commands, word, rest) || plug_command(word, rest) || mac_exec(word, rest) ||
           run_external(word, rest);
}

bool for_each_command(std::string_view line, bool (*run)(std::string_view word, std::string_view rest))
{
    // Arguments end up in file names and shell commands, where a NUL would end them unseen.
    const std::string commands = blanknorm(line.substr(0, line.find('\0')));
    bool all_known = true;
    for (size_t start = 0; start < commands.size();) {
        const size_t end = std::min(commands.find(';', start), commands.size());
        std::string_view command = std::string_view(commands).substr(start, end - start);
        start = end + 1;

        std::string_view word = nexttok(command);
        if (word.starts_with('#'))
            continue;
        word.remove_prefix(std::min(word.find_first_not_of('/'), word.size()));
        if (!word.empty())
            all_known &= run(word, skipwhite(command));
    }
    return all_known;
}

bool cmd_line(std::string_view line)
{
    return for_each_command(line, run_command);
}

} // namespace kelo
