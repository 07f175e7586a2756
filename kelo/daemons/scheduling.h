// The external commands that run other commands by the clock, or let time pass.
#pragma once

#include "command/external.h"

#include <ctime>
#include <optional>

namespace kelo {

// The command of a crontab line, "minute hour day month weekday command...", if the line is due at that local time.
std::optional<std::string_view> cron_due_command(std::string_view line, const std::tm& time);

// `crond`: reads the file crontab every minute and runs the lines that are due, until it is stopped.
int32_t xcmd_crond(Arguments argv);

// `repeat <command>`: runs the command every 100 ms until it is stopped.
int32_t xcmd_repeat(Arguments argv);

// `sleep <seconds>`.
int32_t xcmd_sleep(Arguments argv);

} // namespace kelo
