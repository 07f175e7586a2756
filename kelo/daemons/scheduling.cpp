#include "daemons/scheduling.h"

#include "command/interpreter.h"
#include "os/clock.h"
#include "os/file.h"
#include "os/local_time.h"
#include "runtime/console.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "runtime/user.h"

namespace kelo {
namespace {

constexpr std::string_view crontab_file = "crontab";
constexpr std::size_t max_crontab_line = 119;

enum class FieldMatch { none, any, listed };

FieldMatch cron_field(std::string_view field, int value)
{
    if (field.starts_with('*'))
        return FieldMatch::any;
    while (!field.empty() && is_digit(field.front())) {
        if (leading_number(field) == value)
            return FieldMatch::listed;
        const std::size_t end = field.find_first_not_of("0123456789");
        if (end == std::string_view::npos || field[end] != ',')
            break;
        field.remove_prefix(end + 1);
    }
    return FieldMatch::none;
}

void run_crontab(const std::tm& time)
{
    File crontab(crontab_file, FileMode::read);
    if (!crontab)
        return netlog("File %s not found", crontab_file);
    while (const auto line = file_gets(crontab, max_crontab_line)) {
        task_switch();
        if (auto command = cron_due_command(*line, time)) {
            const std::string_view word = nexttok(*command);
            const bool known = cmd_exec(word, skipwhite(*command));
            netlog("%s %s", word, known ? "OK" : "?");
        }
    }
}

} // namespace

std::optional<std::string_view> cron_due_command(std::string_view line, const std::tm& time)
{
    const FieldMatch minute = cron_field(nexttok(line), time.tm_min);
    const FieldMatch hour = cron_field(nexttok(line), time.tm_hour);
    const FieldMatch day = cron_field(nexttok(line), time.tm_mday);
    const FieldMatch month = cron_field(nexttok(line), time.tm_mon + 1);
    const FieldMatch weekday = cron_field(nexttok(line), time.tm_wday);

    const bool is_the_time = minute != FieldMatch::none && hour != FieldMatch::none && month != FieldMatch::none;
    const bool is_the_day = day == FieldMatch::listed || weekday == FieldMatch::listed ||
                            (day == FieldMatch::any && weekday == FieldMatch::any);
    const std::string_view command = trim(line);
    return is_the_time && is_the_day && !command.empty() ? std::optional(command) : std::nullopt;
}

int32_t xcmd_crond(Arguments)
{
    constexpr std::uint32_t check_ms = 10000;

    pcb& self = *proc_current();
    self.stop = false;
    UnixTime last_minute = 0;
    for (proc_sleep(check_ms); !self.stop && !proc_ending(); proc_sleep(check_ms)) {
        const UnixTime minute = os_time() / 60 * 60;
        if (minute != last_minute)
            run_crontab(local_tm(minute));
        last_minute = minute;
    }
    return 0;
}

int32_t xcmd_repeat(Arguments argv)
{
    constexpr std::uint32_t pause_ms = 100;
    constexpr std::size_t max_arguments_length = 120;

    const auto arguments = argv.size() > 1 ? argjoin(argv.subspan(2), max_arguments_length) : std::nullopt;
    if (!arguments) {
        cprintf("USAGE: %s <Command>\n", argv[0]);
        return 0;
    }
    pcb& self = *proc_current();
    self.stop = false;
    for (proc_sleep(pause_ms); !self.stop && !proc_ending(); proc_sleep(pause_ms))
        cmd_exec(argv[1], *arguments);
    return 0;
}

int32_t xcmd_sleep(Arguments argv)
{
    // A timer does not reach as far as the argument may.
    constexpr std::int32_t longest_step = 86400;

    if (argv.size() != 2) {
        user_printf("Usage: %s <seconds>\n", argv[0]);
        return 0;
    }
    for (std::int32_t seconds = leading_number(argv[1]); seconds > 0; seconds -= longest_step)
        proc_sleep(std::min(seconds, longest_step) * ms_per_second);
    return 0;
}

} // namespace kelo
