#include "command/script.h"

#include "command/interpreter.h"
#include "command/substitution.h"
#include "command/topic_file.h"
#include "os/file.h"
#include "runtime/log.h"
#include "runtime/path.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "runtime/user.h"

#include <set>

namespace kelo {
namespace {

constexpr unsigned max_script_depth = 16;
constexpr size_t min_stack_for_script = 300;
constexpr size_t max_script_name = 39;

std::set<const pcb*> on_errand;

// Gives the user the sysop's rights for one line, if asked to. Either way the rights are afterwards what they were.
class LineRights {
public:
    LineRights(User* user, bool lend) : user_(user)
    {
        if (!user_)
            return;
        sysop_ = user_->sysop;
        on_loan_ = user_->sysop_on_loan;
        if (lend && !sysop_)
            user_->sysop = user_->sysop_on_loan = true;
    }
    LineRights(const LineRights&) = delete;
    LineRights& operator=(const LineRights&) = delete;
    ~LineRights()
    {
        if (!user_)
            return;
        user_->sysop = sysop_;
        user_->sysop_on_loan = on_loan_;
    }

private:
    User* user_;
    bool sysop_ = false;
    bool on_loan_ = false;
};

// Whether the command hands its arguments to the shell, at once or by way of a command that runs another.
bool reaches_shell(std::string_view word, std::string_view rest)
{
    if (!equals_nocase(word, "start") && !equals_nocase(word, "repeat"))
        return equals_nocase(word, "shell");
    for (word = nexttok(rest); !word.empty(); word = nexttok(rest))
        if (equals_nocase(word, "shell"))
            return true;
    return false;
}

void run_line(std::string_view line, std::string_view arguments)
{
    line = line.substr(0, line.find('#'));
    std::string_view word = nexttok(line);
    const bool as_sysop = equals_nocase(word, "sys");
    if (as_sysop)
        word = nexttok(line);
    if (word.empty())
        return;

    User* user = current_user();
    const Substitutions values{arguments, user, proc_current()->id, serves_stranger() && reaches_shell(word, line)};
    const std::optional<std::string> rest = substitute(line, values);
    if (!rest)
        return;
    const LineRights rights(user, as_sysop);
    cmd_exec(word, skipwhite(*rest));
}

} // namespace

bool serves_stranger()
{
    const User* user = current_user();
    return user ? !user->sysop || user->sysop_on_loan : on_errand.contains(proc_current());
}

StrangersErrand::StrangersErrand(bool applies)
{
    if (applies)
        on_errand.insert(proc_current());
}

StrangersErrand::~StrangersErrand()
{
    on_errand.erase(proc_current());
}

void run_script(std::string_view file, std::string_view arguments)
{
    unsigned& depth = proc_current()->script_depth;
    if (depth >= max_script_depth || proc_stack_left() < min_stack_for_script) {
        netlog("%s not executed. Recursion too deep", file);
        return;
    }
    File script(file, FileMode::read);
    if (!script) {
        netlog("File %s not found\r", file);
        return;
    }
    ++depth;
    while (const std::optional<std::string> line = file_gets(script, max_script_line))
        run_line(*line, arguments);
    --depth;
}

bool mac_exec(std::string_view word, std::string_view rest)
{
    const std::optional<std::string> file = find_topic_file(word, "MAC");
    if (file)
        run_script(*file, rest);
    return file.has_value();
}

void cmd_execute(std::string_view arguments)
{
    const std::string_view name = nexttok(arguments).substr(0, max_script_name);
    run_script(path_setext(name, "NET"), skipwhite(arguments));
}

void script_reset()
{
    on_errand.clear();
}

} // namespace kelo
